#include "uci/search_thread_registry.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "search/keep_searching.h"

namespace {

using namespace std::chrono_literals;

TEST(SearchThreadRegistry, StartReturnsOnlyAfterTheDriversSignal) {
  SearchThreadRegistry registry;
  std::atomic<bool> copied{false};
  std::atomic<bool> release{false};
  ASSERT_TRUE(registry.Start([&](const SearchStarted& started, const BeforeBestMove&) {
    std::this_thread::sleep_for(50ms);  // a slow copy of the position
    copied = true;
    started();
    while (!release) std::this_thread::sleep_for(1ms);
  }));
  EXPECT_TRUE(copied);
  // Still running: not joined, not forgotten.
  registry.JoinFinished();
  EXPECT_FALSE(registry.Empty());
  release = true;
  registry.StopAndWaitAll();
  EXPECT_TRUE(registry.Empty());
}

TEST(SearchThreadRegistry, DriverEndingWithoutItsSignalDoesNotHoldUpStart) {
  SearchThreadRegistry registry;
  ASSERT_TRUE(registry.Start([](const SearchStarted&, const BeforeBestMove&) {}));
  ASSERT_TRUE(registry.Start([](const SearchStarted& started, const BeforeBestMove&) { started(); }));
  // Both have ended or are about to; joining the finished ones empties the registry.
  for (int i = 0; i < 1000 && !registry.Empty(); ++i) {
    registry.JoinFinished();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(registry.Empty());
}

TEST(SearchThreadRegistry, WaitForStopReturnsAtTheFirstStopAfterTheStart) {
  SearchThreadRegistry registry;
  registry.StopAll();  // before the driver starts: not its stop
  std::atomic<bool> through{false};
  ASSERT_TRUE(registry.Start([&](const SearchStarted& started, const BeforeBestMove& waitForStop) {
    started();
    waitForStop();
    through = true;
  }));
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(through);
  registry.StopAll();
  for (int i = 0; i < 10000 && !through; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(through);
  // Waiting for every thread lets a waiting driver go on first.
  ASSERT_TRUE(registry.Start([](const SearchStarted& started, const BeforeBestMove& waitForStop) {
    started();
    waitForStop();
  }));
  registry.StopAndWaitAll();
  EXPECT_TRUE(registry.Empty());
}

TEST(SearchThreadRegistry, StopAndWaitClearsKeepSearchingAndJoinsEveryThread) {
  std::atomic<int> ended{0};
  {
    SearchThreadRegistry registry;
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(registry.Start([&](const SearchStarted& started, const BeforeBestMove&) {
        KeepSearching = true;
        started();
        while (KeepSearching) std::this_thread::sleep_for(1ms);
        ++ended;
      }));
    }
    registry.StopAndWaitAll();
    EXPECT_EQ(ended, 3);
    EXPECT_FALSE(KeepSearching);
    // The destructor of a registry with running threads stops and joins them too.
    ASSERT_TRUE(registry.Start([&](const SearchStarted& started, const BeforeBestMove&) {
      KeepSearching = true;
      started();
      while (KeepSearching) std::this_thread::sleep_for(1ms);
      ++ended;
    }));
  }
  EXPECT_EQ(ended, 4);
}

}  // namespace
