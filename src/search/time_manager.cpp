#include "search/time_manager.h"

#include <algorithm>

void SearchTimeManage::StartSearch(std::int32_t maxTimeMs, std::int32_t allocatedTimeMs,
                                   const SearchControl& control) {
  control_ = &control;
  elapsedMs_ = 0;
  lastTick_ = 0;
  startTick_ = clock_();
  hardLimitMs_ = maxTimeMs;
  softLimitMs_ = allocatedTimeMs;
}

std::int64_t SearchTimeManage::ElapsedMs() {
  lastTick_ = clock_();
  elapsedMs_ = lastTick_ - startTick_;
  return elapsedMs_;
}

void SearchTimeManage::TimeTest() {
  if (ElapsedMs() > softLimitMs_) {
    timeUp_ = true;
    return;
  }
  // The first iteration must end with a searched move: under a small maximum the margin
  // kept back from it takes at most half, where it would otherwise leave no time at all.
  const std::int64_t margin =
      firstIteration_ ? std::min<std::int64_t>(bufferMs_, std::max<std::int64_t>(hardLimitMs_, 0) / 2) : bufferMs_;
  // The second reading is deliberate: the hard limit is judged on the later time.
  timeUp_ = ElapsedMs() > static_cast<std::int64_t>(hardLimitMs_) - margin;
}

bool SearchTimeManage::Stopped() const { return timeUp_ || (control_ != nullptr && !control_->KeepSearching()); }

bool SearchTimeManage::ContinueSearch() {
  TimeTest();
  return !Stopped();
}

bool SearchTimeManage::AbortSearch(std::uint64_t nodes) {
  if (nodes < 16384 || nodes % 1024 == 0) TimeTest();
  return Stopped();
}
