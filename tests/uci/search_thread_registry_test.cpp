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
  ASSERT_TRUE(registry.Start([&](const SearchStarted& started) {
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
  ASSERT_TRUE(registry.Start([](const SearchStarted&) {}));
  ASSERT_TRUE(registry.Start([](const SearchStarted& started) { started(); }));
  // Both have ended or are about to; joining the finished ones empties the registry.
  for (int i = 0; i < 1000 && !registry.Empty(); ++i) {
    registry.JoinFinished();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(registry.Empty());
}

TEST(SearchThreadRegistry, StopAndWaitClearsKeepSearchingAndJoinsEveryThread) {
  std::atomic<int> ended{0};
  {
    SearchThreadRegistry registry;
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(registry.Start([&](const SearchStarted& started) {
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
    ASSERT_TRUE(registry.Start([&](const SearchStarted& started) {
      KeepSearching = true;
      started();
      while (KeepSearching) std::this_thread::sleep_for(1ms);
      ++ended;
    }));
  }
  EXPECT_EQ(ended, 4);
}

}  // namespace
