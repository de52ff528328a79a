#pragma once

// A fresh folder under the system's temporary folder (or another) for one test, removed
// with its contents at the end of the scope. Portable: the tests run on Linux
// and, under Wine, on Windows.

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class TempFolder {
 public:
  // Inside `base` when one is given.
  explicit TempFolder(const std::string& stem = "brevand", const std::string& base = "") {
    namespace fs = std::filesystem;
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
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Empty when no folder could be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
