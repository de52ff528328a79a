#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform {

// What the memory control groups of this process still let it take, in bytes: over its
// group and every group above it, the least of the group's limit less the memory the
// group uses (file pages that can be dropped count as free). Empty when no group has a
// limit. A container's limit is not in the machine's free-memory figure, and a size
// beyond it is granted and then ends with the process killed.
//
// `root` stands for "/": read are root/proc/self/cgroup and, below root/sys/fs/cgroup,
// the unified hierarchy (memory.max, "max" for none; memory.current; memory.stat) and
// the memory hierarchy of version 1 in memory/ (memory.limit_in_bytes, a huge number
// for none; memory.usage_in_bytes; memory.stat). Missing or unreadable files count as
// no limit.
std::optional<std::uint64_t> ControlGroupMemoryBytes(const std::filesystem::path& root);

}  // namespace platform
