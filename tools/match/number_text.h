#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Whole-text number parsing for command-line values: no sign, no spaces, nothing after
// the number.

// A decimal integer 0..max.
std::optional<std::int64_t> ParseCount(std::string_view text, std::int64_t max);

// Seconds with up to three decimals ("10", "0.1", "2.005") as milliseconds, at most a
// million seconds.
std::optional<std::int64_t> ParseSecondsAsMs(std::string_view text);
