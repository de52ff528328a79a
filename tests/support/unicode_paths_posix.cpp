/*
 * Passes UTF-8 paths unchanged to std::filesystem, with failures returned as false.
 */
#include "support/unicode_paths.h"

#include <filesystem>
#include <system_error>

bool MakeFolderUtf8(const std::string& path) {
  std::error_code ec;
  // Also false when the folder already exists, since nothing is made then.
  return std::filesystem::create_directory(path, ec);
}

bool CopyFileUtf8(const std::string& from, const std::string& to) {
  std::error_code ec;
  return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
}

std::string InCodePage(const std::string&) { return {}; }

unsigned ActiveCodePage() { return 0; }
