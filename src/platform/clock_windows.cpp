#include "platform/clock.h"

#include <windows.h>

namespace platform {

namespace {

// Fixed at boot, so it is read once.
std::int64_t CounterFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

}  // namespace

// The high-resolution performance counter in whole milliseconds. It advances every
// millisecond, where the tick counter waits for the timer interrupt (about 16 ms), a
// step longer than a whole move's time in a fast game. The counter never goes back,
// and neither does its floor in milliseconds.
std::int64_t NowMs() {
  static const std::int64_t frequency = CounterFrequency();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return TicksToMs(counter.QuadPart, frequency);
}

}  // namespace platform
