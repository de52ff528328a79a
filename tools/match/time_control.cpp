/*
 * Converts a time control between its text in seconds and milliseconds.
 */
#include "tools/match/time_control.h"

#include "tools/match/number_text.h"

namespace {

std::string FormatSeconds(std::int64_t ms) {
  std::string text = std::to_string(ms / 1000);
  std::int64_t fraction = ms % 1000;
  if (fraction == 0) return text;
  // Adding 1000 keeps the leading zeros: 50 becomes "1050", then "050", then "05", so 50 ms reads
  // "0.05".
  std::string digits = std::to_string(1000 + fraction).substr(1);
  while (digits.back() == '0') digits.pop_back();
  return text + "." + digits;
}

}  // namespace

std::optional<TimeControl> ParseTimeControl(std::string_view text) {
  const std::size_t plus = text.find('+');
  // Without a plus the whole text is the base and the increment stays 0; "10+" is refused, because
  // an empty increment is no number.
  const auto base = ParseSecondsAsMs(text.substr(0, plus));
  if (!base || *base <= 0) return std::nullopt;
  TimeControl control{*base, 0};
  if (plus != std::string_view::npos) {
    const auto increment = ParseSecondsAsMs(text.substr(plus + 1));
    if (!increment) return std::nullopt;
    control.IncrementMs = *increment;
  }
  return control;
}

std::string FormatTimeControl(const TimeControl& control) {
  return FormatSeconds(control.BaseMs) + "+" + FormatSeconds(control.IncrementMs);
}
