#include "platform/available_memory.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/control_group_memory.h"

namespace platform {

namespace {

constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

// The kernel's MemAvailable, else the physical memory.
std::uint64_t MachineMemoryBytes() {
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      constexpr const char* kTag = "MemAvailable:";
      if (std::strncmp(line, kTag, std::strlen(kTag)) != 0) continue;
      const char* p = line + std::strlen(kTag);
      const char* end = line + std::strlen(line);
      while (p < end && *p == ' ') ++p;
      std::uint64_t kb = 0;
      if (std::from_chars(p, end, kb).ec == std::errc()) {
        std::fclose(f);
        return kb > kUnknown / 1024 ? kUnknown : kb * 1024;
      }
      break;
    }
    std::fclose(f);
  }
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && pageSize > 0) return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  return kUnknown;
}

}  // namespace

// Linux grants far more than it can back (overcommit), so asking it is the only way to
// refuse a size before clearing its pages brings the out-of-memory killer. In a
// container the machine's figure is the host's: the control group's limit counts too.
std::uint64_t AvailableMemoryBytes() {
  return std::min(MachineMemoryBytes(), ControlGroupMemoryBytes("/").value_or(kUnknown));
}

}  // namespace platform
