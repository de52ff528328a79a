/*
 * Joins the startup line from the version and a compile-time check for POPCNT.
 */
#include "uci/version.h"

std::string StartupLine() {
  std::string line = "Brevand ";
  line += version;
  line += " x64";
#if defined(__POPCNT__)
  line += " POPCNT";
#endif
  return line;
}
