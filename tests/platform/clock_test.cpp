#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Clock, IsMonotonicAndCountsWallTime) {
  const auto start = platform::NowMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const auto end = platform::NowMs();
  EXPECT_GE(end - start, 25);  // a sleeping thread uses no CPU time, so a CPU clock would fail here
  EXPECT_LT(end - start, 5000);
}
