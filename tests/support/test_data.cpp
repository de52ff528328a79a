/*
 * Builds paths to test data and repository files from folders fixed at compile time.
 */
#include "support/test_data.h"

#include <cstdlib>
#include <filesystem>

std::string TestDataDir() {
  const char* other = std::getenv("BREVAND_TESTDATA");
  return other != nullptr && *other != '\0' ? other : BREVAND_TESTDATA_DIR;
}

// An absolute name replaces the folder, as the path operator does.
std::string TestDataPath(const std::string& name) { return (std::filesystem::path(TestDataDir()) / name).string(); }

std::string RepositoryPath(const std::string& relative) {
  return (std::filesystem::path(BREVAND_SOURCE_DIR) / relative).string();
}
