/*
 * Converts UTF-8 paths to UTF-16 for the wide Windows calls, and from there to the ANSI code page
 * for the narrow ones. An empty string stands for a failed conversion throughout.
 */
#include "support/unicode_paths.h"

#include <windows.h>

namespace {

// Empty for invalid UTF-8 and for an empty path alike; callers refuse both.
std::wstring Wide(const std::string& utf8) {
  const int bytes = static_cast<int>(utf8.size());
  // The first call only measures. The explicit length keeps a terminator out of the count: "Ñ" is
  // 2 bytes in and 1 unit out.
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), bytes, wide.data(), length);
  return wide;
}

}  // namespace

bool MakeFolderUtf8(const std::string& path) {
  const std::wstring wide = Wide(path);
  return !wide.empty() && CreateDirectoryW(wide.c_str(), nullptr);
}

bool CopyFileUtf8(const std::string& from, const std::string& to) {
  const std::wstring source = Wide(from), target = Wide(to);
  return !source.empty() && !target.empty() && CopyFileW(source.c_str(), target.c_str(), FALSE);
}

std::string InCodePage(const std::string& path) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return {};
  // The narrow calls read UTF-8 itself (and the conversion below takes no flags there).
  if (GetACP() == CP_UTF8) return path;
  const int units = static_cast<int>(wide.size());
  // No best fit: an Ñ written as N would name another folder.
  BOOL lost = FALSE;
  // Measuring already reports a character the code page lacks, so no buffer is made for it.
  const int length =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), units, nullptr, 0, nullptr, &lost);
  if (length <= 0 || lost) return {};
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), units, narrow.data(), length, nullptr, &lost);
  return lost ? std::string() : narrow;
}

unsigned ActiveCodePage() { return GetACP(); }
