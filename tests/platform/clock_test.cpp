#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Clock, IsMonotonicAndCountsWallTime) {
  const auto start = platform::NowMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto end = platform::NowMs();
  // A sleeping thread uses no CPU time, so a CPU clock would fail here. The margin
  // allows a clock that steps with the timer interrupt (16 ms on Windows).
  EXPECT_GE(end - start, 80);
  EXPECT_LT(end - start, 5000);
}
