#include "platform/file_mapping.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/sparse_file.h"
#include "support/system.h"
#include "support/temp_folder.h"
#include "support/unicode_paths.h"

namespace {

namespace fs = std::filesystem;

class FileMappingTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test builds paths on an empty
  // folder name.
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = platform::PathInDirectory(dir_.path(), name);
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the path is returned. Binary mode stops Windows from translating line ends.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  TempFolder dir_{"brevand-map"};
};

TEST_F(FileMappingTest, MapsAWholeFileReadOnly) {
  std::string bytes(100000, '\0');
  // The stored byte takes all 256 values before it repeats. The length ends inside a 4096-byte
  // page (24 * 4096 + 1696), so a size rounded up to whole pages would be noticed.
  for (std::size_t i = 0; i < bytes.size(); i++) bytes[i] = char(i * 7);
  platform::ReadOnlyFile file = platform::OpenReadOnly(Write("table", bytes));
  ASSERT_TRUE(platform::IsOpen(file));
  // Others may read the file while it is open.
  std::ifstream reader(platform::PathInDirectory(dir_.path(), "table"), std::ios::binary);
  EXPECT_TRUE(reader.is_open());
  reader.close();
  std::uint64_t size = 0;
  ASSERT_TRUE(platform::FileSize(file, size));
  EXPECT_EQ(size, bytes.size());
  platform::FileMapping mapping;
  unsigned long error = 0;
  ASSERT_EQ(platform::MapWholeFile(file, mapping, error), platform::MapResult::Mapped);
  platform::CloseFile(file);  // the mapping outlives the file handle
  EXPECT_FALSE(platform::IsOpen(file));
  ASSERT_NE(mapping.data, nullptr);
  EXPECT_EQ(mapping.size, size);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapping.data), mapping.size), bytes);
  EXPECT_TRUE(platform::UnmapView(mapping, error));
  EXPECT_TRUE(platform::CloseMapping(mapping, error));
  EXPECT_EQ(mapping.data, nullptr);
  EXPECT_EQ(mapping.section, 0u);
  // Nothing left to release: both steps succeed again.
  EXPECT_TRUE(platform::UnmapView(mapping, error));
  EXPECT_TRUE(platform::CloseMapping(mapping, error));
}

TEST_F(FileMappingTest, RefusesWhatIsNotARegularFile) {
  fs::create_directory(platform::PathInDirectory(dir_.path(), "folder"));
  std::vector<std::string> refused = {
      platform::PathInDirectory(dir_.path(), "missing"),
      platform::PathInDirectory(dir_.path(), "folder"),
      platform::PathInDirectory(platform::PathInDirectory(dir_.path(), "missing"), "table"),
      platform::PathInDirectory(dir_.path(), std::string(300, 'x')),
  };
  refused.push_back(platform::PathInDirectory(MissingFolder(), "table"));
  // A path that holds a NUL byte names no file: the system would read it only up to that
  // byte, and so open the table before it for every name that follows.
  const std::string table = Write("table", "bytes");
  refused.push_back(table + std::string(1, '\0') + "KQvK.rtbw");
  // A FIFO without a writer must not block the open.
  const std::string fifo = platform::PathInDirectory(dir_.path(), "fifo");
  if (MakeFifo(fifo)) refused.push_back(fifo);
  if (!kWindows) refused.push_back("/dev/null");
  for (const std::string& path : refused) EXPECT_FALSE(platform::IsOpen(platform::OpenReadOnly(path))) << path;
}

// A path sent in UTF-8 keeps the system's limit. On Windows that is MAX_PATH characters
// with the string end, as for one in the code page: 259 characters open, 260 do not.
// POSIX systems keep no limit at this length: both open.
TEST_F(FileMappingTest, AUtf8PathKeepsTheSystemsLengthLimit) {
  std::string letters;
  for (int i = 0; i < 100; i++) letters += "\xC3\xA9";  // é, one character of two bytes
  const std::string folder = platform::PathInDirectory(dir_.path(), letters);
  ASSERT_TRUE(MakeFolderUtf8(folder)) << folder;
  const std::string source = Write("table", "table bytes");
  const std::size_t folderLength = dir_.path().size() + 1 + 100;  // in characters
  // The temporary folder is the system's or the user's choice.
  if (folderLength + 1 >= 259)
    GTEST_SKIP() << "the temporary folder's path has " << dir_.path().size()
                 << " characters: no path of 259 fits below it and its folder of 100";
  for (const std::size_t length : {std::size_t{259}, std::size_t{260}}) {
    const std::string path = platform::PathInDirectory(folder, std::string(length - folderLength - 1, 't'));
    if (!CopyFileUtf8(source, path)) {
      ASSERT_TRUE(kWindows) << path;
      GTEST_SKIP() << "this Windows makes no path of " << length << " characters";
    }
    platform::ReadOnlyFile file = platform::OpenReadOnly(path);
    EXPECT_EQ(platform::IsOpen(file), length < 260 || !kWindows) << length;
    platform::CloseFile(file);
  }
}

// A file of 4 GiB and more keeps its whole size: nothing is cut to 32 bits. (A sparse
// file takes no room on disk.)
TEST_F(FileMappingTest, MapsAFileOfMoreThanFourGigabytesWhole) {
  constexpr std::uint64_t kSize = (std::uint64_t{1} << 32) + 16;
  const std::string path = platform::PathInDirectory(dir_.path(), "large");
  // FAT32, say, holds no file of 4 GiB: then nothing here can be mapped.
  if (!MakeSparseFile(path, kSize))
    GTEST_SKIP() << "the file system of " << dir_.path() << " makes no file of " << kSize << " bytes";
  platform::ReadOnlyFile file = platform::OpenReadOnly(path);
  ASSERT_TRUE(platform::IsOpen(file));
  std::uint64_t size = 0;
  ASSERT_TRUE(platform::FileSize(file, size));
  EXPECT_EQ(size, kSize);
  platform::FileMapping mapping;
  unsigned long error = 0;
  ASSERT_EQ(platform::MapWholeFile(file, mapping, error), platform::MapResult::Mapped) << error;
  platform::CloseFile(file);
  ASSERT_EQ(mapping.size, kSize);
  EXPECT_EQ(mapping.data[kSize - 1], 0);  // the last byte is there to read
  EXPECT_TRUE(platform::UnmapView(mapping, error));
  EXPECT_TRUE(platform::CloseMapping(mapping, error));
}

TEST_F(FileMappingTest, AnEmptyFileIsNotMapped) {
  platform::ReadOnlyFile file = platform::OpenReadOnly(Write("empty", ""));
  ASSERT_TRUE(platform::IsOpen(file));
  // Starts at 1, so the 0 expected below must have been written by the call.
  std::uint64_t size = 1;
  ASSERT_TRUE(platform::FileSize(file, size));
  EXPECT_EQ(size, 0u);
  platform::FileMapping mapping;
  unsigned long error = 0;
  // Neither mmap nor CreateFileMapping accepts a length of zero, so an empty file has a result of
  // its own, apart from the failures.
  EXPECT_EQ(platform::MapWholeFile(file, mapping, error), platform::MapResult::Empty);
  EXPECT_EQ(mapping.data, nullptr);
  EXPECT_EQ(mapping.section, 0u);
  platform::CloseFile(file);
}

TEST_F(FileMappingTest, AFileThatIsNotOpenIsNeitherSizedNorMapped) {
  platform::ReadOnlyFile file;
  std::uint64_t size = 0;
  EXPECT_FALSE(platform::FileSize(file, size));
  platform::FileMapping mapping;
  unsigned long error = 0;
  EXPECT_EQ(platform::MapWholeFile(file, mapping, error), platform::MapResult::CreateMappingFailed);
  EXPECT_NE(error, 0u);
  EXPECT_EQ(mapping.data, nullptr);
}

TEST(PathInDirectory, PutsTheSeparatorEvenAfterOne) {
  if (kWindows) {
    EXPECT_EQ(platform::PathInDirectory("C:\\syzygy", "KQvK.rtbw"), "C:\\syzygy\\KQvK.rtbw");
    EXPECT_EQ(platform::PathInDirectory("D:\\tables\\", "KQvK.rtbz"), "D:\\tables\\\\KQvK.rtbz");
  } else {
    EXPECT_EQ(platform::PathInDirectory("/srv/syzygy", "KQvK.rtbw"), "/srv/syzygy/KQvK.rtbw");
    EXPECT_EQ(platform::PathInDirectory("/srv/tables/", "KQvK.rtbz"), "/srv/tables//KQvK.rtbz");
  }
}

}  // namespace
