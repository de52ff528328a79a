#pragma once

#include <string>
#include <vector>

// The programs this build made: the engine once per instruction level, and the
// helper programs of the tests.

// The instruction levels built, fastest last.
std::vector<std::string> BuiltLevels();

// The engine program of a level.
std::string EnginePath(const std::string& level);

// A program of the tests by its name without the system's suffix, in `folder`.
std::string ProgramPath(const std::string& folder, const std::string& name);

// A level as a GoogleTest name (which allows no '-').
std::string LevelTestName(std::string level);

// A program of the build's bin folder (the engines and the tools), by its name
// without the system's suffix.
std::string BuiltProgram(const std::string& name);
