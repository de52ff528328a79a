#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// The instruction levels this build made, and the path of each one's program.
inline std::vector<std::string> BuiltLevels() {
  std::vector<std::string> levels;
  std::istringstream list(BREVAND_BUILT_LEVELS);
  for (std::string level; std::getline(list, level, ',');)
    if (!level.empty()) levels.push_back(level);
  return levels;
}

inline std::string EnginePath(const std::string& level) {
  return (std::filesystem::path(BREVAND_BIN_DIR) / ("brevand-" + level + BREVAND_EXE_SUFFIX)).string();
}

inline std::string StartupLineOf(const std::string& level) {
  return level == "x64" ? "Brevand 8.1 x64" : "Brevand 8.1 x64 POPCNT";
}

// GoogleTest names allow no '-'.
inline std::string LevelTestName(std::string level) {
  for (char& c : level)
    if (c == '-') c = '_';
  return level;
}
