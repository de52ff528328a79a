/*
 * Turns the build's compiled-in folders, suffix and level list into program paths and test names.
 */
#include "support/programs.h"

#include <filesystem>
#include <sstream>

std::vector<std::string> BuiltLevels() {
  std::vector<std::string> levels;
  std::istringstream list(BREVAND_BUILT_LEVELS);
  // Empty entries are dropped, so "a,,b" gives two levels.
  for (std::string level; std::getline(list, level, ',');)
    if (!level.empty()) levels.push_back(level);
  return levels;
}

std::string ProgramPath(const std::string& folder, const std::string& name) {
  // The suffix joins the name before the path is built, so callers pass bare names.
  return (std::filesystem::path(folder) / (name + BREVAND_EXE_SUFFIX)).string();
}

std::string BuiltProgram(const std::string& name) { return ProgramPath(BREVAND_BIN_DIR, name); }

std::string EnginePath(const std::string& level) { return BuiltProgram("brevand-" + level); }

std::string LevelTestName(std::string level) {
  for (char& c : level)
    if (c == '-') c = '_';
  return level;
}
