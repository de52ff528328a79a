#include "search/time_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "search/search_control.h"

namespace {

// A clock the test moves by hand, counting how often it is read.
std::int64_t fakeNow = 0;
int clockReads = 0;
std::int64_t FakeClock() {
  ++clockReads;
  return fakeNow;
}

class TimeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fakeNow = 1'000'000;
    clockReads = 0;
  }

  // Whether the time is up after `elapsed` ms for the given limits.
  bool UpAfter(std::int32_t maxTime, std::int32_t allocated, std::int64_t elapsed, bool firstIteration = false) {
    SearchTimeManage t(FakeClock);
    fakeNow = 1'000'000;
    t.StartSearch(maxTime, allocated, control);
    t.SetFirstIteration(firstIteration);
    fakeNow += elapsed;
    return !t.ContinueSearch();
  }

  SearchControl control;
};

TEST_F(TimeManagerTest, EndsAfterTheSmallerOfAllocatedAndMaximumLessBuffer) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Case { std::int32_t maxTime, allocated; std::int64_t elapsed; bool up; };
  const Case cases[] = {
      {60000, 3000, 3000, false}, {60000, 3000, 3001, true},  // the soft limit is strict
      {5000, 5000, 4900, false},  {5000, 5000, 4901, true},   // a fixed time keeps 100 ms
      {50, 50, 0, true},          {0, 0, 0, true},            // below the buffer: up at once
      {-25, -1, 0, true},         {60000, -1, 0, true},       // negative times: up at once
      {kMin, kMax, 0, true},      {kMax, kMin, 0, true},      // extremes neither overflow nor wrap
      {kMax, kMax, 2'000'000'000, false}, {kMax, kMax, 3'000'000'000, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpAfter(c.maxTime, c.allocated, c.elapsed), c.up) << c.maxTime << " " << c.allocated << " " << c.elapsed;
}

// The first iteration keeps back min(100, maximum / 2) before the maximum, the later
// ones 100; the allocated time is the same for both.
TEST_F(TimeManagerTest, TheFirstIterationKeepsAtMostHalfOfTheMaximumBack) {
  struct Case { std::int32_t maxTime; bool first; std::int64_t elapsed; bool up; };
  const Case cases[] = {
      {100, true, 50, false},   {100, true, 51, true},     // half of 100
      {100, false, 0, false},   {100, false, 1, true},     // the whole 100
      {250, true, 150, false},  {250, true, 151, true},    // 100, less than half of 250
      {250, false, 150, false}, {250, false, 151, true},
      {200, true, 100, false},  {200, true, 101, true},    // where the two meet
      {199, true, 100, false},  {199, true, 101, true},    // half, truncated: 99
      {10, true, 5, false},     {10, true, 6, true},
      {10, false, 0, true},
      {1, true, 1, false},      {1, true, 2, true},        // no margin at all
      {0, true, 0, false},      {0, true, 1, true},
      {-1, true, 0, true},      {-50, true, 0, true},      // a negative maximum: up at once
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpAfter(c.maxTime, c.maxTime, c.elapsed, c.first), c.up)
        << c.maxTime << (c.first ? " first" : " later") << " " << c.elapsed;
  }
  // The allocated time is no longer for the first iteration than for any other.
  EXPECT_FALSE(UpAfter(60000, 3000, 3000, true));
  EXPECT_TRUE(UpAfter(60000, 3000, 3001, true));

  // The same clock, from one iteration to the next.
  SearchTimeManage t(FakeClock);
  t.StartSearch(100, 100, control);
  fakeNow += 30;
  t.SetFirstIteration(true);
  EXPECT_TRUE(t.ContinueSearch());
  t.SetFirstIteration(false);
  EXPECT_FALSE(t.ContinueSearch());
}

TEST_F(TimeManagerTest, AbortSearchReadsTheClockOnlyAtItsNodeCounts) {
  SearchTimeManage t(FakeClock);
  t.StartSearch(100000, 100000, control);
  for (std::uint64_t nodes : {0ull, 1ull, 16383ull, 16384ull, 17408ull}) {
    clockReads = 0;
    EXPECT_FALSE(t.AbortSearch(nodes));
    EXPECT_GT(clockReads, 0) << nodes;
  }
  for (std::uint64_t nodes : {16385ull, 17407ull, 17409ull}) {
    clockReads = 0;
    EXPECT_FALSE(t.AbortSearch(nodes));
    EXPECT_EQ(clockReads, 0) << nodes;
  }
  // Between readings the answer comes from the last test.
  fakeNow += 200000;
  EXPECT_FALSE(t.AbortSearch(16385));
  EXPECT_TRUE(t.AbortSearch(18432));
  EXPECT_TRUE(t.AbortSearch(16385));
  EXPECT_TRUE(t.TimeUp());
}

TEST_F(TimeManagerTest, OnlyItsOwnSearchsStopEndsIt) {
  SearchControl other;
  SearchTimeManage t(FakeClock);
  t.StartSearch(100000, 100000, control);
  other.Stop();
  EXPECT_TRUE(t.ContinueSearch()) << "stopped by another search";
  EXPECT_FALSE(t.AbortSearch(16385));
  control.Stop();
  EXPECT_TRUE(t.AbortSearch(16385));  // whatever the node count and the clock
  EXPECT_TRUE(t.AbortSearch(0));
  EXPECT_FALSE(t.ContinueSearch());
  EXPECT_FALSE(t.TimeUp());

  // The completed stop vote ends it the same way.
  SearchControl voted;
  SearchTimeManage v(FakeClock);
  v.StartSearch(100000, 100000, voted);
  voted.ClearKeepSearching();
  EXPECT_TRUE(v.AbortSearch(16385));
  EXPECT_FALSE(v.ContinueSearch());
}

TEST_F(TimeManagerTest, ElapsedCountsFromStartSearch) {
  SearchTimeManage t(FakeClock);
  fakeNow = 5;
  t.StartSearch(1000, 1000, control);
  fakeNow = 1505;
  EXPECT_EQ(t.ElapsedMs(), 1500);
}

}  // namespace
