#include "platform/clock.h"

#include <windows.h>

namespace platform {

// The system's millisecond tick counter, in its 64-bit form that never wraps. It
// advances in steps of the timer interrupt (about 16 ms), and costs a memory read
// where the high-resolution counter costs a call into the system.
std::int64_t NowMs() { return static_cast<std::int64_t>(GetTickCount64()); }

}  // namespace platform
