#pragma once

#include <string>

#include "uci/version.h"

// The first line the engine program of a level writes: every level but the baseline
// one uses the POPCNT instruction and says so.
inline std::string StartupLineOf(const std::string& level) {
  std::string line = "Brevand " + std::string(version) + " x64";
  if (level != "x64") line += " POPCNT";
  return line;
}
