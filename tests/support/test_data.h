#pragma once

#include <string>

// The tests' data: the perft and tablebase value lists, the openings and the 3- and
// 4-piece Syzygy tables. The repository carries them in tests/data; the environment
// variable BREVAND_TESTDATA, when set and not empty, names another folder laid out
// the same way.
std::string TestDataDir();

// A file or folder of the test data, such as "perft.epd" or "syzygy".
std::string TestDataPath(const std::string& name);

// A file of the repository itself, such as "README.md".
std::string RepositoryPath(const std::string& relative);
