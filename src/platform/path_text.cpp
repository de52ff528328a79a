#include "platform/path_text.h"

#include <cstddef>

namespace platform {

bool IsNonAsciiUtf8(std::string_view text) {
  bool beyondAscii = false;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      i++;
      continue;
    }
    // The lead byte fixes the length and the range of the first continuation
    // byte; the narrower ranges after E0, ED, F0 and F4 shut out overlong forms,
    // the surrogates and what lies beyond U+10FFFF.
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;  // a continuation byte, C0, C1 or F5 to FF
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; k++) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if (next < low || next > high) return false;
      low = 0x80;
      high = 0xBF;
    }
    beyondAscii = true;
    i += length;
  }
  return beyondAscii;
}

}  // namespace platform
