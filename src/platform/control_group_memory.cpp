#include "platform/control_group_memory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>
#include <string_view>

namespace platform {

namespace {

namespace fs = std::filesystem;

// Version 1 writes "no limit" as the largest page count it keeps, near 2^63 bytes; no
// machine holds a quarter of that, so any figure from here on is no limit.
constexpr std::uint64_t kNoLimit = std::uint64_t{1} << 62;

// Where one hierarchy keeps the memory figures of a group.
struct Hierarchy {
  const char* limit;
  const char* usage;
  const char* dropped;  // key in memory.stat: inactive file pages, groups below included
};
constexpr Hierarchy kUnified{"memory.max", "memory.current", "inactive_file"};
constexpr Hierarchy kVersion1{"memory.limit_in_bytes", "memory.usage_in_bytes", "total_inactive_file"};

// A decimal number filling the word, blanks after it allowed.
std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data()) return {};
  const std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
  if (rest.find_first_not_of(" \t\r\n") != std::string_view::npos) return {};
  return value;
}

std::optional<std::uint64_t> ReadNumber(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!std::getline(in, line)) return {};
  return ParseNumber(line);
}

// The value of one "key value" line of a memory.stat file.
std::optional<std::uint64_t> StatValue(const fs::path& file, std::string_view key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == ' ')
      return ParseNumber(std::string_view(line).substr(key.size() + 1));
  }
  return {};
}

// What one group still allows; empty when it has no limit.
std::optional<std::uint64_t> GroupAllowance(const fs::path& group, const Hierarchy& hierarchy) {
  const std::optional<std::uint64_t> limit = ReadNumber(group / hierarchy.limit);  // "max" reads as none
  if (!limit || *limit >= kNoLimit) return {};
  std::uint64_t used = ReadNumber(group / hierarchy.usage).value_or(0);
  used -= std::min(used, StatValue(group / "memory.stat", hierarchy.dropped).value_or(0));
  return *limit > used ? *limit - used : 0;
}

// A comma-separated list of controllers that holds "memory".
bool NamesMemory(std::string_view controllers) {
  for (;;) {
    const std::size_t comma = controllers.find(',');
    if (controllers.substr(0, comma) == "memory") return true;
    if (comma == std::string_view::npos) return false;
    controllers.remove_prefix(comma + 1);
  }
}

void TakeLeast(std::optional<std::uint64_t>& least, std::optional<std::uint64_t> value) {
  if (value && (!least || *value < *least)) least = value;
}

// The group and every group above it up to the hierarchy's root. A container may show
// its own group as the root while the file names the group as the host sees it: the
// folders that are not there are passed over, and the root still counts.
void WalkUp(const fs::path& mount, const std::string& group, const Hierarchy& hierarchy,
            std::optional<std::uint64_t>& least) {
  fs::path relative = fs::path(group).relative_path();
  for (;;) {
    TakeLeast(least, GroupAllowance(relative.empty() ? mount : mount / relative, hierarchy));
    if (relative.empty()) return;
    relative = relative.parent_path();
  }
}

}  // namespace

std::optional<std::uint64_t> ControlGroupMemoryBytes(const fs::path& root) {
  const fs::path mounts = root / "sys" / "fs" / "cgroup";
  std::optional<std::uint64_t> least;
  // Lines "id:controllers:group": "0::group" for the unified hierarchy, a list of
  // controllers naming "memory" for the memory hierarchy of version 1.
  std::ifstream in(root / "proc" / "self" / "cgroup");
  for (std::string line; std::getline(in, line);) {
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string_view text(line);
    const std::string_view id = text.substr(0, first);
    const std::string_view controllers = text.substr(first + 1, second - first - 1);
    const std::string group = line.substr(second + 1);
    if (id == "0" && controllers.empty())
      WalkUp(mounts, group, kUnified, least);
    else if (NamesMemory(controllers))
      WalkUp(mounts / "memory", group, kVersion1, least);
  }
  return least;
}

}  // namespace platform
