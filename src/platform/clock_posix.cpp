/*
 * Reads the steady clock, which never steps back, in whole milliseconds.
 */
#include "platform/clock.h"

#include <chrono>

namespace platform {

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
