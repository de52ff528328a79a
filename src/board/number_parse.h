#pragma once

#include <cstdint>
#include <string_view>

// Reads a decimal integer the way the standard string-to-int conversion does, without
// throwing: leading white space is skipped, an optional sign and the digits after it are
// read, and the rest of the text is ignored ("12abc" gives 12). False when there are no
// digits at that place or the number lies outside the signed 32-bit range.
bool ParseLeadingInt(std::string_view text, std::int32_t& value);
