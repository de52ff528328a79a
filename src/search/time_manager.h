#pragma once

#include <cstdint>

#include "platform/clock.h"

// One search thread's clock: the allocated (soft) and maximum (hard) time of
// a search, and whether it is up. All arithmetic is in 64 bits, so limits
// anywhere in the int32 range (negative ones included) cannot overflow.
//
// Once a test has said "stop" (time up, or KeepSearching cleared) the answer
// stays "stop" for the rest of the search: a later "go" that raises
// KeepSearching again must not revive a search that already gave up.
class SearchTimeManage {
 public:
  using Clock = std::int64_t (*)();

  // The clock is a parameter only so that tests can drive time by hand.
  explicit SearchTimeManage(Clock clock = platform::NowMs) : clock_(clock) {}

  void StartSearch(std::int32_t maxTimeMs, std::int32_t allocatedTimeMs);

  // Runs the time test; true while KeepSearching is set and time is left.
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
  bool Stopped();

  Clock clock_;
  std::int64_t elapsedMs_ = 0;
  std::int64_t startTick_ = 0;
  std::int64_t lastTick_ = 0;
  std::int32_t softLimitMs_ = 0;
  std::int32_t hardLimitMs_ = 0;
  std::int32_t bufferMs_ = 100;
  bool timeUp_ = false;
  bool stopLatched_ = false;
};
