#pragma once

#include <cstdint>

#include "platform/clock.h"

// A millisecond stopwatch on the monotonic clock.
class Timer {
 public:
  void Start() { start_ = platform::NowMs(); }
  std::int64_t ElapsedMs() const { return platform::NowMs() - start_; }

 private:
  std::int64_t start_ = 0;
};
