#pragma once

#include <cstdint>

namespace platform {

// Milliseconds from a fixed point in the past; never goes backwards and does
// not count CPU time, so it is right for search clocks and speed figures.
std::int64_t NowMs();

// Whole milliseconds in `ticks` of a counter that runs at `ticksPerSecond` (above 0):
// the floor of ticks * 1000 / ticksPerSecond. Whole seconds and the remainder are
// converted apart, since ticks * 1000 overflows after a few weeks of a counter that
// runs at the processor's frequency.
constexpr std::int64_t TicksToMs(std::int64_t ticks, std::int64_t ticksPerSecond) {
  return ticks / ticksPerSecond * 1000 + ticks % ticksPerSecond * 1000 / ticksPerSecond;
}

}  // namespace platform
