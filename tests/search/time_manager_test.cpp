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
  bool UpAfter(std::int32_t maxTime, std::int32_t allocated, std::int64_t elapsed) {
    SearchTimeManage t(FakeClock);
    fakeNow = 1'000'000;
    t.StartSearch(maxTime, allocated, control);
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
