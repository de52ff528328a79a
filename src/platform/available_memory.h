#pragma once

#include <cstdint>

namespace platform {

// Bytes the machine can still hand out without swapping or the out-of-memory killer,
// within the limits of the process's control groups where the system has them, for
// judging a large allocation before its pages are touched. The largest value when
// the system cannot tell; the allocation then decides alone.
std::uint64_t AvailableMemoryBytes();

}  // namespace platform
