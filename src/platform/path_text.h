#pragma once

#include <string_view>

namespace platform {

// True when `text` is well-formed UTF-8 (no overlong form, no surrogate, nothing
// beyond U+10FFFF, no sequence cut short) and holds at least one character beyond
// ASCII. Modern GUIs send folder names so; on Windows such a path is opened through
// the wide-character calls, and any other one, ASCII or in the system's code page,
// through the code-page calls.
bool IsNonAsciiUtf8(std::string_view text);

}  // namespace platform
