#pragma once

#include <cstdint>

namespace platform {

// Milliseconds from a fixed point in the past; never goes backwards and does
// not count CPU time, so it is right for search clocks and speed figures.
std::int64_t NowMs();

}  // namespace platform
