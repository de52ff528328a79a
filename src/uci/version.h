#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view version = "8.1";

// "Brevand 8.1 x64", with " POPCNT" in the builds that use that instruction.
std::string StartupLine();
