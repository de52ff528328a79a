#include "platform/available_memory.h"

#include <windows.h>

#include <limits>

namespace platform {

// Windows refuses an allocation beyond its commit limit, but that limit counts the
// page file: a table larger than the free physical memory would still be granted
// and then page heavily while it is cleared. So the free physical memory is the
// answer here too, as on Linux.
std::uint64_t AvailableMemoryBytes() {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return std::numeric_limits<std::uint64_t>::max();
  return status.ullAvailPhys;
}

}  // namespace platform
