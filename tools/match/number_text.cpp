/*
 * Strict parsers for whole numbers and decimal seconds, in integer arithmetic throughout so that
 * no rounding creeps in.
 */
#include "tools/match/number_text.h"

#include <charconv>

std::optional<std::int64_t> ParseCount(std::string_view text, std::int64_t max) {
  // from_chars would accept a leading minus, so the first character must be a digit.
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
  return value;
}

std::optional<std::int64_t> ParseSecondsAsMs(std::string_view text) {
  constexpr std::int64_t kMaxSeconds = 1'000'000;
  const std::size_t point = text.find('.');
  // Without a point, npos makes substr take the whole text.
  const auto seconds = ParseCount(text.substr(0, point), kMaxSeconds);
  if (!seconds) return std::nullopt;
  std::int64_t ms = *seconds * 1000;
  if (point == std::string_view::npos) return ms;
  const std::string_view fraction = text.substr(point + 1);
  if (fraction.empty() || fraction.size() > 3) return std::nullopt;
  // "2.05" gives 2000, then 0 * 100, then 5 * 10: 2050 ms.
  std::int64_t scale = 100;
  for (const char c : fraction) {
    if (c < '0' || c > '9') return std::nullopt;
    ms += (c - '0') * scale;
    scale /= 10;
  }
  return ms;
}
