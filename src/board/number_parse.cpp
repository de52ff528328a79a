/*
 * Scans a bounded view by hand, gathering the magnitude in 64 bits and applying the sign last;
 * value is written only on success.
 */
#include "board/number_parse.h"

bool ParseLeadingInt(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size() || text[i] < '0' || text[i] > '9') return false;
  // Magnitudes up to 2^31 fit; anything larger is out of range whatever the sign.
  constexpr std::int64_t limit = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    // Testing after every digit keeps magnitude far from 64-bit overflow.
    if (magnitude > limit) return false;
  }
  // 2147483648 passes the loop but fits only with a minus sign.
  if (!negative && magnitude == limit) return false;
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}
