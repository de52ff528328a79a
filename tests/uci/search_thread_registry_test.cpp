#include "uci/search_thread_registry.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Waits up to ten seconds for the flag.
bool Becomes(const std::atomic<bool>& flag) {
  for (int i = 0; i < 10000 && !flag; ++i) std::this_thread::sleep_for(1ms);
  return flag;
}

TEST(SearchThreadRegistry, StartReturnsOnlyAfterTheDriversSignal) {
  SearchThreadRegistry registry;
  std::atomic<bool> copied{false};
  std::atomic<bool> release{false};
  ASSERT_TRUE(registry.Start(false, [&](SearchControl& control) {
    std::this_thread::sleep_for(50ms);  // a slow copy of the position
    copied = true;
    control.SignalStarted();
    while (!release) std::this_thread::sleep_for(1ms);
  }));
  EXPECT_TRUE(copied);
  EXPECT_FALSE(registry.Empty());
  release = true;
  registry.StopAndWaitAll();
  EXPECT_TRUE(registry.Empty());
}

TEST(SearchThreadRegistry, DriverEndingWithoutItsSignalDoesNotHoldUpStart) {
  SearchThreadRegistry registry;
  ASSERT_TRUE(registry.Start(false, [](SearchControl&) {}));
  ASSERT_TRUE(registry.Start(false, [](SearchControl& control) { control.SignalStarted(); }));
  registry.StopAndWaitAll();
  EXPECT_TRUE(registry.Empty());
}

TEST(SearchThreadRegistry, AHeldAnswerWaitsForItsOwnStop) {
  SearchThreadRegistry registry;
  std::atomic<bool> through{false};
  ASSERT_TRUE(registry.Start(true, [&](SearchControl& control) {
    control.SignalStarted();
    control.HoldBestMove();
    through = true;
  }));
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(through);
  registry.StopAll();
  EXPECT_TRUE(Becomes(through));
  // Waiting for every thread lets a waiting driver go on first.
  ASSERT_TRUE(registry.Start(true, [](SearchControl& control) {
    control.SignalStarted();
    control.HoldBestMove();
  }));
  registry.StopAndWaitAll();
  EXPECT_TRUE(registry.Empty());
  // Without the hold the answer goes at once.
  through = false;
  ASSERT_TRUE(registry.Start(false, [&](SearchControl& control) {
    control.SignalStarted();
    control.HoldBestMove();
    through = true;
  }));
  EXPECT_TRUE(Becomes(through));
  registry.StopAndWaitAll();
}

// Each search has its own flag: a stop reaches every search started before it and none
// started after it.
TEST(SearchThreadRegistry, AStopReachesEverySearchStartedBeforeItAndNoLaterOne) {
  std::atomic<int> ended{0};
  const auto searchUntilStopped = [&](SearchControl& control) {
    control.SignalStarted();
    while (control.KeepSearching()) std::this_thread::sleep_for(1ms);
    ++ended;
  };
  {
    SearchThreadRegistry registry;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(registry.Start(false, searchUntilStopped));
    registry.StopAll();
    for (int i = 0; i < 10000 && ended < 3; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(ended, 3);

    std::atomic<bool> later{false};
    ASSERT_TRUE(registry.Start(false, [&](SearchControl& control) {
      control.SignalStarted();
      std::this_thread::sleep_for(100ms);
      later = control.KeepSearching();
      searchUntilStopped(control);
    }));
    EXPECT_TRUE(Becomes(later)) << "stopped by a stop that came before it";
    registry.StopAndWaitAll();
    EXPECT_EQ(ended, 4);
    EXPECT_TRUE(registry.Empty());
    // The destructor of a registry with running threads stops and joins them too.
    ASSERT_TRUE(registry.Start(false, searchUntilStopped));
  }
  EXPECT_EQ(ended, 5);
}

}  // namespace
