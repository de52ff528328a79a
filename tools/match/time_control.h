#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Fischer time control: a base time for the game and an increment after every move.
struct TimeControl {
  std::int64_t BaseMs = 0;
  std::int64_t IncrementMs = 0;
};

// "BASE+INC" or "BASE" in seconds ("10+0.1", "5+0.05", "60"); the base must be positive.
std::optional<TimeControl> ParseTimeControl(std::string_view text);

// The PGN TimeControl tag: seconds, trailing zeros dropped ("10+0.1", "60+0").
std::string FormatTimeControl(const TimeControl& control);
