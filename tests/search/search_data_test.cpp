#include "search/search_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "search/search_control.h"
#include "search/time_manager.h"

namespace {

std::int64_t fakeNow = 0;
std::int64_t FakeClock() { return fakeNow; }

// A search's data whose clock the test moves, started at 0 with the two limits.
std::unique_ptr<SearchData> StartedOnFakeClock(std::int32_t maxTime, std::int32_t allocatedTime,
                                               const SearchControl& control) {
  auto locals = std::make_unique<SearchData>();
  locals->timeManager = SearchTimeManage(FakeClock);
  fakeNow = 0;
  locals->timeManager.StartSearch(maxTime, allocatedTime, control);
  return locals;
}

// The first iteration through its steps, with a movetime of 100 ms (50 ms of it for the
// first iteration) on a clock the test moves: its root searched, searched again in a
// wider window, and its time running out within each search.
TEST(SearchDataFirstIteration, EachSearchOfTheRootEndsOnlyOnceItHasAMove) {
  constexpr unsigned kFirst = 1;
  constexpr unsigned kBelowRoot = 1;
  constexpr std::uint64_t kNodes = 0;  // a count at which the clock is read
  SearchControl control;
  const auto locals = StartedOnFakeClock(100, 100, control);

  ASSERT_TRUE(locals->StartIteration(1, 100));
  ASSERT_TRUE(locals->StartRootSearch(1));
  fakeNow = 10;
  EXPECT_FALSE(locals->AbortIteration(kFirst, kNodes));
  EXPECT_FALSE(locals->FinishByEvaluation(kFirst, kBelowRoot, kNodes));
  locals->RootMoveSearched();

  // Time is left for a re-search; its root starts without a move, and when the time
  // runs out it is finished by evaluation, not stopped.
  fakeNow = 20;
  ASSERT_TRUE(locals->StartRootSearch(1));
  fakeNow = 51;
  EXPECT_FALSE(locals->AbortIteration(kFirst, kNodes));
  EXPECT_TRUE(locals->FinishByEvaluation(kFirst, kBelowRoot, kNodes));
  EXPECT_FALSE(locals->FinishByEvaluation(kFirst, 0, kNodes)) << "the root itself";
  locals->RootMoveSearched();
  EXPECT_TRUE(locals->AbortIteration(kFirst, kNodes));
  EXPECT_FALSE(locals->FinishByEvaluation(kFirst, kBelowRoot, kNodes));

  // No third search once the time is up; the iteration's result stands all the same,
  // and no iteration follows it.
  EXPECT_FALSE(locals->StartRootSearch(1));
  EXPECT_TRUE(locals->IterationStands(1));
  EXPECT_FALSE(locals->StartIteration(2, 100));
  EXPECT_TRUE(locals->AbortIteration(2, kNodes));
  EXPECT_FALSE(locals->IterationStands(2));
}

// Stopped before it starts, the first iteration still starts and searches its root once;
// a later iteration does neither.
TEST(SearchDataFirstIteration, AStoppedSearchStillSearchesItsRootOnce) {
  SearchControl control;
  control.Stop();
  const auto locals = StartedOnFakeClock(100000, 100000, control);

  EXPECT_TRUE(locals->StartIteration(1, 100));
  EXPECT_TRUE(locals->StartRootSearch(1));
  EXPECT_TRUE(locals->FinishByEvaluation(1, 1, 0));
  locals->RootMoveSearched();
  EXPECT_FALSE(locals->StartRootSearch(1));
  EXPECT_TRUE(locals->IterationStands(1));

  EXPECT_FALSE(locals->StartIteration(2, 100));
  EXPECT_FALSE(locals->StartRootSearch(2));
  // A depth limit of 0 ends the search after the first iteration, never before it.
  SearchControl running;
  const auto limited = StartedOnFakeClock(100000, 100000, running);
  EXPECT_TRUE(limited->StartIteration(1, 0));
  EXPECT_FALSE(limited->StartIteration(2, 1));
  EXPECT_TRUE(limited->StartIteration(2, 2));
}

}  // namespace
