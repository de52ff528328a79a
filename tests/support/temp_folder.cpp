#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Everything inside the folder, deepest first, as far as the system lists it.
std::vector<fs::path> Contents(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec))
    entries.push_back(it->path());
  std::sort(entries.begin(), entries.end(),
            [](const fs::path& a, const fs::path& b) { return a.native().size() > b.native().size(); });
  return entries;
}

}  // namespace

std::vector<std::string> RemoveFolder(const std::string& path) {
  constexpr int kPasses = 4;
  const fs::path folder(path);
  std::error_code ec;
  for (int pass = 0; pass < kPasses; ++pass) {
    if (pass > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // One plain removal per entry: never remove_all, which on some systems keeps
    // retrying a file that cannot go. A read-only file (a copy of a read-only
    // one, say) is made writable first: Windows deletes no read-only file.
    for (const fs::path& entry : Contents(folder)) {
      if (fs::remove(entry, ec)) continue;
      fs::permissions(entry, fs::perms::owner_write, fs::perm_options::add, ec);
      fs::remove(entry, ec);
    }
    fs::remove(folder, ec);
    if (!fs::exists(fs::symlink_status(folder, ec))) return {};
  }
  std::vector<std::string> left;
  for (const fs::path& entry : Contents(folder)) left.push_back(entry.string());
  left.push_back(path);
  return left;
}

TempFolder::TempFolder(const std::string& stem, const std::string& base) {
  std::error_code ec;
  const fs::path parent = base.empty() ? fs::temp_directory_path(ec) : fs::path(base);
  if (ec) return;
  std::mt19937_64 random(std::random_device{}() ^
                         static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = parent / (stem + "-" + std::to_string(random() % 1000000000));
    if (fs::create_directory(candidate, ec)) {
      path_ = candidate.string();
      return;
    }
  }
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  const std::vector<std::string> left = RemoveFolder(path_);
  if (left.empty()) return;
  std::string names;
  for (const std::string& name : left) names += "\n  " + name;
  ADD_FAILURE() << "the temporary folder could not be removed; left behind:" << names;
}

std::string TempFolder::File(const std::string& name) const { return (fs::path(path_) / name).string(); }
