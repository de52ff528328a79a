#include "platform/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

TEST(Clock, IsMonotonicAndCountsWallTime) {
  const auto start = platform::NowMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto end = platform::NowMs();
  // A sleeping thread uses no CPU time, so a CPU clock would fail here. The margin
  // allows a sleep that ends a little early by this clock's reading.
  EXPECT_GE(end - start, 80);
  EXPECT_LT(end - start, 5000);
}

// A search with a few milliseconds left stops at its first reading past its limit, so
// a clock that moves in timer-interrupt steps (16 ms on Windows) overshoots by that much.
TEST(Clock, AdvancesInMillisecondSteps) {
  // The loop's deadline is kept by another clock, so that a clock that stands still
  // cannot hold the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  std::vector<std::int64_t> steps;
  std::int64_t last = platform::NowMs();
  while (std::chrono::steady_clock::now() < deadline) {
    const std::int64_t now = platform::NowMs();
    ASSERT_GE(now, last) << "the clock went backwards";
    if (now != last) steps.push_back(now - last);
    last = now;
  }
  // The median, so that a few long steps while the thread waited for a core do not count.
  ASSERT_GE(steps.size(), 3u) << "the clock hardly moved in 100 ms";
  std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
  EXPECT_LE(steps[steps.size() / 2], 2) << "over " << steps.size() << " steps";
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
