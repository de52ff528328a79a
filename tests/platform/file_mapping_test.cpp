#include "platform/file_mapping.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class FileMappingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brevand-map-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string dir_;
};

TEST_F(FileMappingTest, MapsAWholeFileReadOnly) {
  std::string bytes(100000, '\0');
  for (std::size_t i = 0; i < bytes.size(); i++) bytes[i] = char(i * 7);
  platform::ReadOnlyFile file = platform::OpenReadOnly(Write("table", bytes));
  ASSERT_TRUE(platform::IsOpen(file));
  std::uint64_t size = 0;
  ASSERT_TRUE(platform::FileSize(file, size));
  EXPECT_EQ(size, bytes.size());
  platform::FileMapping mapping;
  unsigned long error = 0;
  ASSERT_TRUE(platform::MapReadOnly(file, size, mapping, error));
  platform::CloseFile(file);  // the mapping outlives the descriptor
  EXPECT_FALSE(platform::IsOpen(file));
  ASSERT_NE(mapping.data, nullptr);
  EXPECT_EQ(mapping.size, size);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapping.data), mapping.size), bytes);
  EXPECT_TRUE(platform::Unmap(mapping, error));
  EXPECT_EQ(mapping.data, nullptr);
}

TEST_F(FileMappingTest, RefusesWhatIsNotARegularFile) {
  const std::string fifo = dir_ + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir_ + "/folder");
  // A FIFO without a writer must not block the open.
  for (const std::string& path : {dir_ + "/missing", dir_ + "/folder", fifo, std::string("/dev/null")})
    EXPECT_FALSE(platform::IsOpen(platform::OpenReadOnly(path))) << path;
}

TEST_F(FileMappingTest, AnEmptyFileCannotBeMapped) {
  platform::ReadOnlyFile file = platform::OpenReadOnly(Write("empty", ""));
  ASSERT_TRUE(platform::IsOpen(file));
  std::uint64_t size = 1;
  ASSERT_TRUE(platform::FileSize(file, size));
  EXPECT_EQ(size, 0u);
  platform::FileMapping mapping;
  unsigned long error = 0;
  EXPECT_FALSE(platform::MapReadOnly(file, size, mapping, error));
  EXPECT_NE(error, 0u);
  EXPECT_EQ(mapping.data, nullptr);
  platform::CloseFile(file);
}

}  // namespace
