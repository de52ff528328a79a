#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "support/system.h"

namespace {

namespace fs = std::filesystem;

// Nested folders and a read-only file all go.
TEST(RemoveFolder, RemovesNestedFoldersAndReadOnlyFiles) {
  std::string path;
  {
    TempFolder folder("brevand-remove");
    ASSERT_FALSE(folder.path().empty());
    path = folder.path();
    fs::create_directories(fs::path(folder.File("a")) / "b" / "c");
    const fs::path file = fs::path(folder.File("a")) / "b" / "c" / "table";
    std::ofstream(file) << "x";
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  EXPECT_FALSE(fs::exists(path));
}

// A file that the system will not delete (Windows keeps a file that is still open)
// is left behind and named, after a bounded effort instead of a wait without end.
TEST(RemoveFolder, GivesUpOnWhatCannotGo) {
  TempFolder folder("brevand-remove");
  ASSERT_FALSE(folder.path().empty());
  const std::string file = folder.File("held");
  std::vector<std::string> left;
  const auto start = std::chrono::steady_clock::now();
  {
    std::ofstream held(file);
    held << "x";
    left = RemoveFolder(folder.path());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  if (kWindows) {
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.front(), file);
  } else {
    EXPECT_TRUE(left.empty());  // POSIX removes open files
  }
}

}  // namespace
