#include "platform/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>

namespace {

// The reference the clock is judged by: the standard library's monotonic clock, which
// counts far finer than a millisecond. Judged against it, no verdict depends on how
// long the machine takes to sleep, to wake or to give the thread a core.
using Reference = std::chrono::steady_clock;

double MsBetween(Reference::time_point from, Reference::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

TEST(Clock, IsMonotonicAndCountsWallTime) {
  const auto outerStart = Reference::now();
  const std::int64_t start = platform::NowMs();
  const auto innerStart = Reference::now();
  // A sleeping thread uses no CPU time, so a CPU clock would stand still here.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto innerEnd = Reference::now();
  const std::int64_t end = platform::NowMs();
  const auto outerEnd = Reference::now();
  // Whole milliseconds: each reading is up to one below the true time, so the count
  // between two readings is within one of the time between them, however long the
  // sleep took. Other units or a clock that misses the sleep fall outside.
  const std::int64_t counted = end - start;
  EXPECT_GE(counted, MsBetween(innerStart, innerEnd) - 1) << "the sleep took " << MsBetween(outerStart, outerEnd);
  EXPECT_LE(counted, MsBetween(outerStart, outerEnd) + 1) << "the sleep took " << MsBetween(outerStart, outerEnd);
}

// A search with a few milliseconds left stops at its first reading past its limit, so
// a clock that moves in timer-interrupt steps (16 ms on Windows) overshoots by that much.
// A clock in millisecond steps never shows one reading twice 2 ms apart: however often
// the thread waits for a core, two equal readings were taken less than a step apart.
TEST(Clock, AdvancesInMillisecondSteps) {
  struct Reading {
    Reference::time_point before;
    std::int64_t ms;
    Reference::time_point after;
  };
  const auto read = [] { return Reading{Reference::now(), platform::NowMs(), Reference::now()}; };
  // The loop's deadline is kept by the reference, so that a clock that stands still
  // cannot hold the test.
  const auto deadline = Reference::now() + std::chrono::milliseconds(100);
  Reading held = read();  // the first reading of the value the clock shows now
  double longestHeld = 0;
  int steps = 0;
  while (Reference::now() < deadline) {
    const Reading now = read();
    if (now.ms == held.ms) {
      longestHeld = std::max(longestHeld, MsBetween(held.after, now.before));
      continue;
    }
    ASSERT_GT(now.ms, held.ms) << "the clock went backwards";
    ++steps;
    held = now;
  }
  EXPECT_LT(longestHeld, 2.0) << "one reading held for " << longestHeld << " ms; " << steps << " steps in 100 ms";
}

TEST(Clock, TicksToMsIsTheFloorWithoutOverflow) {
  constexpr std::int64_t kTenMegahertz = 10'000'000;
  constexpr std::int64_t kThreeGigahertz = 3'000'000'000;
  constexpr std::int64_t kYearSeconds = 365LL * 24 * 60 * 60;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    std::int64_t ticks, ticksPerSecond, ms;
  };
  const Case cases[] = {
      {0, kTenMegahertz, 0},
      {9'999, kTenMegahertz, 0},  // just short of a millisecond
      {10'000, kTenMegahertz, 1},
      {kTenMegahertz - 1, kTenMegahertz, 999},  // either side of a whole second
      {kTenMegahertz, kTenMegahertz, 1000},
      {kTenMegahertz + 10'000, kTenMegahertz, 1001},
      {1'234'567, 3'579'545, 344},  // the old ACPI timer's frequency: 344.9 ms
      // A year at a processor's frequency: ticks * 1000 alone would overflow.
      {kYearSeconds * kThreeGigahertz + 1'500'000, kThreeGigahertz, kYearSeconds * 1000},
      {kYearSeconds * kThreeGigahertz + 3'000'000, kThreeGigahertz, kYearSeconds * 1000 + 1},
      {kMax, kTenMegahertz, kMax / kTenMegahertz * 1000 + 477},
      {kMax, 1000, kMax},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::TicksToMs(c.ticks, c.ticksPerSecond), c.ms) << c.ticks << " ticks at " << c.ticksPerSecond;
}
