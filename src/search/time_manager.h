#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "search/search_control.h"

// One search thread's clock: the allocated (soft) and maximum (hard) time of
// a search, and whether it is up or the search has been stopped. All
// arithmetic is in 64 bits, so limits anywhere in the int32 range (negative
// ones included) cannot overflow.
class SearchTimeManage {
 public:
  using Clock = std::int64_t (*)();

  // The clock is a parameter only so that tests can drive time by hand.
  explicit SearchTimeManage(Clock clock = platform::NowMs) : clock_(clock) {}

  // The search's control is read at every test; it must outlive the search.
  void StartSearch(std::int32_t maxTimeMs, std::int32_t allocatedTimeMs, const SearchControl& control);

  // Whether the tests that follow are those of the first iteration, whose margin before
  // the maximum time is never more than half of it (set by SearchData::StartIteration).
  void SetFirstIteration(bool first) { firstIteration_ = first; }

  // Runs the time test; true while the search's KeepSearching is set and time is left.
  bool ContinueSearch();

  // Called at every node with the thread's node count: reads the clock only
  // for the first 16384 nodes and then every 1024th, and otherwise answers
  // from the last test.
  bool AbortSearch(std::uint64_t nodes);

  // Reads the clock and returns the milliseconds since StartSearch.
  std::int64_t ElapsedMs();

  std::int32_t SoftLimitMs() const { return softLimitMs_; }
  std::int32_t HardLimitMs() const { return hardLimitMs_; }
  bool TimeUp() const { return timeUp_; }

 private:
  void TimeTest();
  bool Stopped() const;

  Clock clock_;
  const SearchControl* control_ = nullptr;  // none before StartSearch: only the clock counts
  std::int64_t elapsedMs_ = 0;
  std::int64_t startTick_ = 0;
  std::int64_t lastTick_ = 0;
  std::int32_t softLimitMs_ = 0;
  std::int32_t hardLimitMs_ = 0;
  std::int32_t bufferMs_ = 100;
  bool timeUp_ = false;
  bool firstIteration_ = false;
};
