/*
 * Checks the reading of time controls, written as base and optional increment in seconds, and of
 * plain counts. Both parsers must use the whole text or return nothing.
 */
#include "tools/match/time_control.h"

#include <gtest/gtest.h>

#include "tools/match/number_text.h"

namespace {

TEST(TimeControl, ParseAndFormat) {
  struct Case {
    const char* Text;
    bool Ok;
    std::int64_t Base, Increment;
    const char* Formatted;
  };
  // At most three decimals are allowed, as times are whole milliseconds, and a point needs digits
  // on both sides. Formatting drops trailing zeros and writes out a zero increment: "60" becomes
  // "60+0".
  constexpr Case cases[] = {
      {"10+0.1", true, 10000, 100, "10+0.1"},
      {"5+0.05", true, 5000, 50, "5+0.05"},
      {"2+0.02", true, 2000, 20, "2+0.02"},
      {"60", true, 60000, 0, "60+0"},
      {"0.5+0.005", true, 500, 5, "0.5+0.005"},
      {"1.250+0", true, 1250, 0, "1.25+0"},
      {"0+1", false, 0, 0, ""},  // no base time
      {"1.2345+0", false, 0, 0, ""},
      {"-1+0", false, 0, 0, ""},
      {"+1", false, 0, 0, ""},
      {"1+", false, 0, 0, ""},
      {"1e3", false, 0, 0, ""},
      {"1+0.1x", false, 0, 0, ""},
      {"1.+0", false, 0, 0, ""},
      {".5+0", false, 0, 0, ""},
      {"1+1+1", false, 0, 0, ""},
      {"99999999999999999999+0", false, 0, 0, ""},
      {"", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    const std::optional<TimeControl> control = ParseTimeControl(c.Text);
    ASSERT_EQ(control.has_value(), c.Ok) << "'" << c.Text << "'";
    // Refused text has no value to read, so its other columns are unused.
    if (!control) continue;
    EXPECT_EQ(control->BaseMs, c.Base) << c.Text;
    EXPECT_EQ(control->IncrementMs, c.Increment) << c.Text;
    EXPECT_EQ(FormatTimeControl(*control), c.Formatted) << c.Text;
  }
}

TEST(NumberText, WholeTextCounts) {
  EXPECT_EQ(ParseCount("12", 100), 12);
  EXPECT_EQ(ParseCount("0", 100), 0);
  // The limit itself is allowed: 100 passes and 101 does not.
  EXPECT_EQ(ParseCount("100", 100), 100);
  EXPECT_EQ(ParseCount("101", 100), std::nullopt);
  for (const char* bad : {"", "-1", "+1", " 1", "1 ", "12a", "0x10", "99999999999999999999999"})
    EXPECT_EQ(ParseCount(bad, 1'000'000), std::nullopt) << "'" << bad << "'";
}

}  // namespace
