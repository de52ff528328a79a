#include "uci/go_limits.h"

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "uci/word_reader.h"

// Read by GoogleTest in failure messages.
void PrintTo(const GoLimits& l, std::ostream* os) {
  *os << "{wtime " << l.wtime << " btime " << l.btime << " winc " << l.winc << " binc " << l.binc << " movetime "
      << l.movetime << " movestogo " << l.movestogo << " depth " << l.depth << (l.infinite ? " infinite" : "")
      << "}";
}

namespace {

// The bounds that out-of-range numbers are clamped to; kMax is also the movetime that "infinite"
// sets.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

GoLimits Read(const std::string& line) {
  WordReader words(line);
  return ReadGoLimits(words);
}

// Seven of the arguments share one type, so a swapped pair still compiles; keep the order wtime,
// btime, winc, binc, movetime, movestogo, depth.
GoLimits Limits(std::int32_t wtime, std::int32_t btime, std::int32_t winc, std::int32_t binc, std::int32_t movetime,
                std::int32_t movestogo, std::int32_t depth, bool infinite = false) {
  return GoLimits{wtime, btime, winc, binc, movetime, movestogo, depth, infinite};
}

TEST(ReadGoLimits, ReadsNumbersAsAStreamDoes) {
  struct Case {
    const char* words;
    GoLimits expected;
  };
  const Case cases[] = {
      {"", Limits(0, 0, 0, 0, 0, 0, 0)},
      {"wtime 60000 btime 59000 winc 1000 binc 900 movestogo 30", Limits(60000, 59000, 1000, 900, 0, 30, 0)},
      {"depth 6 movetime 100", Limits(0, 0, 0, 0, 100, 0, 6)},
      // A word that starts no number is 0 and ends the reading.
      {"wtime abc btime 5000", Limits(0, 0, 0, 0, 0, 0, 0)},
      {"btime 7 wtime - depth 3", Limits(0, 7, 0, 0, 0, 0, 0)},
      {"btime 7 wtime +x depth 3", Limits(0, 7, 0, 0, 0, 0, 0)},
      // A keyword at the end of the line keeps the limit's value.
      {"wtime", Limits(0, 0, 0, 0, 0, 0, 0)},
      {"wtime 5 wtime", Limits(5, 0, 0, 0, 0, 0, 0)},
      {"wtime 5 wtime 7", Limits(7, 0, 0, 0, 0, 0, 0)},
      // Beyond int32: clamped, and the reading ends.
      {"wtime 99999999999 btime 5", Limits(kMax, 0, 0, 0, 0, 0, 0)},
      {"wtime -99999999999 btime 5", Limits(kMin, 0, 0, 0, 0, 0, 0)},
      {"wtime 2147483648", Limits(kMax, 0, 0, 0, 0, 0, 0)},
      {"wtime -2147483648 btime 2147483647", Limits(kMin, kMax, 0, 0, 0, 0, 0)},
      {"wtime 000000000000000000001 btime 2", Limits(1, 2, 0, 0, 0, 0, 0)},
      // What the number leaves of its word is the next word.
      {"wtime 100btime 7", Limits(100, 7, 0, 0, 0, 0, 0)},
      {"movestogo 12x depth 3", Limits(0, 0, 0, 0, 0, 12, 3)},
      {"winc +30 binc -40", Limits(0, 0, 30, -40, 0, 0, 0)},
      // Other words are passed over.
      {"ponder wtime 1000", Limits(1000, 0, 0, 0, 0, 0, 0)},
      {"searchmoves e2e4 d2d4 nodes 500 btime 10", Limits(0, 10, 0, 0, 0, 0, 0)},
      // "infinite" and "movetime" overwrite each other; the later one decides.
      {"infinite", Limits(0, 0, 0, 0, 0, 0, 0, true)},
      {"infinite movetime 500", Limits(0, 0, 0, 0, 500, 0, 0)},
      {"infinite movetime 2147483647", Limits(0, 0, 0, 0, kMax, 0, 0)},
      {"infinite movetime abc", Limits(0, 0, 0, 0, 0, 0, 0)},
      {"infinite movetime", Limits(0, 0, 0, 0, 0, 0, 0, true)},
      {"movetime 500 infinite", Limits(0, 0, 0, 0, 500, 0, 0, true)},
      {"movetime 100infinite", Limits(0, 0, 0, 0, 100, 0, 0, true)},
      {"infinite depth 5", Limits(0, 0, 0, 0, 0, 0, 5, true)},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.words), c.expected) << "go " << c.words;
}

TEST(ChooseSearch, TakesTheFirstRowThatAppliesWithoutOverflow) {
  constexpr SearchKind D = SearchKind::ToDepth;
  constexpr SearchKind T = SearchKind::Timed;
  constexpr SearchKind I = SearchKind::Infinite;
  struct Case {
    const char* words;
    bool white;
    SearchKind kind;
    std::int32_t depth;
    std::int32_t maxTime;
    std::int32_t allocatedTime;
  };
  const Case cases[] = {
      {"", true, T, 0, 0, 0},
      {"depth 6 movetime 100", true, D, 6, 0, 0},
      {"depth -5 wtime 1000", false, D, -5, 0, 0},
      {"movetime 500 wtime 1000 movestogo 5", true, T, 0, 500, 500},
      {"infinite", false, I, 0, kMax, kMax},
      {"movetime 2147483647", true, T, 0, kMax, kMax},
      {"movetime 500 infinite", true, I, 0, kMax, kMax},
      {"infinite movetime 500", true, T, 0, 500, 500},
      {"infinite movetime", true, I, 0, kMax, kMax},
      {"infinite movetime abc wtime 500", true, T, 0, 0, 0},
      // A depth wins over "infinite": it ends at its depth.
      {"infinite depth 5", true, D, 5, 0, 0},
      {"wtime 10000 movestogo 9", true, T, 0, 10000, 1500},
      {"wtime 1000 movestogo 1", true, T, 0, 1000, 750},
      {"wtime 60000 winc 1000", true, T, 0, 60000, 4750},
      {"wtime 60000 winc 1000", false, T, 0, 0, 0},
      {"wtime 60000 btime 60000", false, T, 0, 60000, 3000},
      {"wtime -25", true, T, 0, -25, -1},
      {"btime -1000 movestogo -3", false, T, 0, -1000, 750},
      // No division by zero: -1 moves to go gets the share of one move.
      {"wtime 1000 movestogo -1", true, T, 0, 1000, 1500},
      {"wtime 1000 movestogo 2147483647", true, T, 0, 1000, 0},
      // Products and sums beyond int32 are clamped.
      {"wtime 2000000000 movestogo 1", true, T, 0, 2000000000, 1500000000},
      {"wtime 2147483647 movestogo -2", true, T, 0, kMax, kMin},
      {"wtime -2147483648 movestogo -2", true, T, 0, kMin, kMax},
      {"wtime 16 winc 2147483647", true, T, 0, 16, kMax},
      {"btime -2147483648 binc -2147483648", false, T, 0, kMin, kMin},
      // Below a second the clock rows keep a reserve of up to 100 ms off the maximum;
      // a fixed time per move keeps none.
      {"wtime 999 winc 10", true, T, 0, 899, 72},
      {"wtime 1000 winc 10", true, T, 0, 1000, 72},
      {"wtime 300 winc 10", true, T, 0, 200, 28},
      {"btime 200 binc 50", false, T, 0, 100, 62},
      {"wtime 150 winc 10", true, T, 0, 100, 19},
      {"wtime 101", true, T, 0, 100, 5},
      {"wtime 100 winc 10", true, T, 0, 100, 16},
      {"wtime 40 winc 10", true, T, 0, 40, 12},
      {"wtime 500 movestogo 1", true, T, 0, 400, 375},
      {"movetime 150", true, T, 0, 150, 150},
  };
  for (const Case& c : cases) {
    const SearchPlan plan = ChooseSearch(Read(c.words), c.white);
    SCOPED_TRACE(std::string("go ") + c.words + (c.white ? ", white" : ", black"));
    EXPECT_EQ(plan.kind, c.kind);
    EXPECT_EQ(plan.depth, c.depth);
    EXPECT_EQ(plan.maxTime, c.maxTime);
    EXPECT_EQ(plan.allocatedTime, c.allocatedTime);
  }
}

}  // namespace
