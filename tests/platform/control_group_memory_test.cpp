#include "platform/control_group_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

using Files = std::vector<std::pair<std::string, std::string>>;  // path below the root, text

struct Layout {
  const char* name;
  Files files;
  std::optional<std::uint64_t> allowed;
};

const std::string kV2 = "sys/fs/cgroup/";
const std::string kV1 = "sys/fs/cgroup/memory/";
const std::string kStatV2 = "anon 1000\nfile 90000000\nactive_file 40000000\ninactive_file 52428800\nshmem 0\n";
const std::string kStatV1 = "cache 90000000\ninactive_file 1\ntotal_cache 90000000\ntotal_inactive_file 52428800\n";
const std::string kHybrid = "12:pids:/user.slice\n4:cpu,memory,cpuacct:/box\n1:name=systemd:/box\n0::/box\n";

// The files as the kernel lays them out: the groups of the process in proc/self/cgroup,
// the unified hierarchy at sys/fs/cgroup, version 1's memory hierarchy below it.
const Layout kLayouts[] = {
    {"UnifiedLimitLessUseLessDroppableCache",
     {{"proc/self/cgroup", "0::/user.slice/app.scope\n"},
      {kV2 + "user.slice/app.scope/memory.max", "1073741824\n"},
      {kV2 + "user.slice/app.scope/memory.current", "104857600\n"},
      {kV2 + "user.slice/app.scope/memory.stat", kStatV2}},
     1024 * kMiB - (100 * kMiB - 50 * kMiB)},
    {"UnifiedMaxWithALimitAbove",
     {{"proc/self/cgroup", "0::/user.slice/app.scope\n"},
      {kV2 + "user.slice/app.scope/memory.max", "max\n"},
      {kV2 + "user.slice/app.scope/memory.current", "5000\n"},
      {kV2 + "user.slice/memory.max", "536870912\n"},
      {kV2 + "user.slice/memory.current", "268435456\n"}},
     256 * kMiB},
    {"UnifiedTheLeastOfTwoLimits",
     {{"proc/self/cgroup", "0::/a/b\n"},
      {kV2 + "a/b/memory.max", "3145728000\n"},
      {kV2 + "a/b/memory.current", "0\n"},
      {kV2 + "a/memory.max", "2097152000\n"},
      {kV2 + "a/memory.current", "0\n"}},
     2097152000},
    {"UnifiedMaxEverywhere",
     {{"proc/self/cgroup", "0::/user.slice/app.scope\n"},
      {kV2 + "user.slice/app.scope/memory.max", "max\n"},
      {kV2 + "user.slice/app.scope/memory.current", "104857600\n"},
      {kV2 + "user.slice/memory.max", "max\n"}},
     std::nullopt},
    // In a container the process's own group is the root of what it sees.
    {"ContainerRootGroup",
     {{"proc/self/cgroup", "0::/\n"},
      {kV2 + "memory.max", "2147483648\n"},
      {kV2 + "memory.current", "1073741824\n"}},
     1024 * kMiB},
    {"UseBeyondTheLimit",
     {{"proc/self/cgroup", "0::/\n"},
      {kV2 + "memory.max", "1048576\n"},
      {kV2 + "memory.current", "2097152\n"}},
     0},
    {"NoUseFileLeavesTheLimit",
     {{"proc/self/cgroup", "0::/\n"}, {kV2 + "memory.max", "1048576\n"}},
     kMiB},
    {"Version1Limit",
     {{"proc/self/cgroup", kHybrid},
      {kV1 + "box/memory.limit_in_bytes", "1073741824\n"},
      {kV1 + "box/memory.usage_in_bytes", "104857600\n"},
      {kV1 + "box/memory.stat", kStatV1}},
     1024 * kMiB - (100 * kMiB - 50 * kMiB)},
    // Version 1 writes its "no limit" as the largest count of 4 KiB pages, in bytes.
    {"Version1NoLimit",
     {{"proc/self/cgroup", kHybrid},
      {kV1 + "box/memory.limit_in_bytes", "9223372036854771712\n"},
      {kV1 + "box/memory.usage_in_bytes", "104857600\n"},
      {kV1 + "memory.limit_in_bytes", "9223372036854771712\n"}},
     std::nullopt},
    // A container without its own group names shows the host's name of the group, but
    // the group itself is the root of the hierarchy.
    {"Version1GroupNamedAsTheHostSeesIt",
     {{"proc/self/cgroup", "11:memory:/docker/0123abcd\n"},
      {kV1 + "memory.limit_in_bytes", "536870912\n"},
      {kV1 + "memory.usage_in_bytes", "0\n"}},
     512 * kMiB},
    {"BothHierarchiesTheLeast",
     {{"proc/self/cgroup", kHybrid},
      {kV1 + "box/memory.limit_in_bytes", "1073741824\n"},
      {kV1 + "box/memory.usage_in_bytes", "0\n"},
      {kV2 + "box/memory.max", "805306368\n"},
      {kV2 + "box/memory.current", "0\n"}},
     768 * kMiB},
    // No memory controller mounted: the groups exist, their memory files do not.
    {"GroupsWithoutMemoryFiles",
     {{"proc/self/cgroup", kHybrid}, {kV2 + "box/cgroup.procs", "1\n"}, {kV1 + "box/tasks", "1\n"}},
     std::nullopt},
    {"NoControlGroups", {}, std::nullopt},
    {"UnreadableLimit",
     {{"proc/self/cgroup", "0::/\n"}, {kV2 + "memory.max", "lots\n"}, {kV2 + "memory.current", "0\n"}},
     std::nullopt},
};

class ControlGroupMemory : public testing::TestWithParam<Layout> {};

TEST_P(ControlGroupMemory, AllowsTheLeastOfWhatTheLimitsLeave) {
  const TempFolder root("brevand-cgroup");
  ASSERT_FALSE(root.path().empty());
  for (const auto& [path, text] : GetParam().files) {
    const std::filesystem::path file = std::filesystem::path(root.path()) / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  EXPECT_EQ(platform::ControlGroupMemoryBytes(root.path()), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ControlGroupMemory, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
