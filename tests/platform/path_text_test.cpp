/*
 * Checks platform::IsNonAsciiUtf8 against a table of labelled byte strings, many of them in pairs
 * on either side of a limit of UTF-8.
 */
#include "platform/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Which paths go to Windows' wide-character calls: only well-formed UTF-8 with a
// letter beyond ASCII. ASCII, code-page bytes and every malformed sequence keep
// the code-page calls.
TEST(IsNonAsciiUtf8, TakesOnlyWellFormedUtf8BeyondAscii) {
  // E0 A0 80 decodes to U+0800 and passes, while E0 9F BF would give U+07FF, which already fits in
  // DF BF, so it is refused as overlong.
  const struct {
    const char* what;
    // A hex escape takes in every hex digit after it, so a literal is split where the next letter
    // is one, as in "\x91" "and".
    std::string text;
    // False covers well-formed text without a letter beyond ASCII as well as malformed bytes, even
    // after a good sequence: C3 91 does not save a later FA.
    bool utf8;
  } cases[] = {
      {"empty", "", false},
      {"ASCII", "C:\\syzygy\\KQvK.rtbw", false},
      {"Latin letters", "C:\\Tablas \xC3\x91" "and\xC3\xBA", true},
      {"Cyrillic letters", "C:\\\xD0\xA2\xD0\xB0\xD0\xB1\xD0\xBB\xD0\xB8\xD1\x86\xD1\x8B", true},
      {"a character of four bytes", "D:\\\xF0\x9F\x93\x81 tables", true},
      {"U+0080, the first of two bytes", "\xC2\x80", true},
      {"U+07FF, the last of two bytes", "\xDF\xBF", true},
      {"U+0800, the first of three bytes", "\xE0\xA0\x80", true},
      {"U+D7FF, just below the surrogates", "\xED\x9F\xBF", true},
      {"U+E000, just above the surrogates", "\xEE\x80\x80", true},
      {"U+FFFF", "\xEF\xBF\xBF", true},
      {"U+10000, the first of four bytes", "\xF0\x90\x80\x80", true},
      {"U+10FFFF, the last character", "\xF4\x8F\xBF\xBF", true},
      {"code page 1252", "C:\\Tablas \xD1" "and\xFA", false},
      {"code page 1252 after UTF-8", "\xC3\x91" "and\xFA", false},
      {"overlong NUL", "a\xC0\x80", false},
      {"overlong of two bytes", "\xC1\xBF", false},
      {"overlong of three bytes", "\xE0\x9F\xBF", false},
      {"overlong of four bytes", "\xF0\x8F\xBF\xBF", false},
      {"first surrogate", "\xED\xA0\x80", false},
      {"last surrogate", "\xED\xBF\xBF", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lead byte F5", "\xF5\x80\x80\x80", false},
      {"byte FF", "tables\xFF", false},
      {"lone continuation byte", "\x80tables", false},
      {"two bytes cut at the end", "tables\xC3", false},
      {"three bytes cut at the end", "tables\xE2\x82", false},
      {"four bytes cut at the end", "tables\xF0\x9F\x93", false},
      {"sequence cut by ASCII", "\xE2\x82" "a", false},
      {"continuation byte too many", "\xC3\x91\x91", false},
  };
  // A mismatch does not end the loop, and the label names the failing row.
  for (const auto& c : cases) EXPECT_EQ(platform::IsNonAsciiUtf8(c.text), c.utf8) << c.what;
}

}  // namespace
