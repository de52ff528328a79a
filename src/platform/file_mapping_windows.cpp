#include "platform/file_mapping.h"

#include <windows.h>

#include <cstddef>
#include <string>

#include "platform/path_text.h"

namespace platform {

namespace {

// INVALID_HANDLE_VALUE is -1 as an integer, the same value that IsOpen tests for.
HANDLE HandleOf(const ReadOnlyFile& file) { return reinterpret_cast<HANDLE>(file.handle); }

// The UTF-8 path in UTF-16; empty when it does not convert or is too long. The
// limit is the one the code-page calls keep (MAX_PATH with its string end), so a
// path is found or not whichever way its name is sent, on every Windows: some
// lift the limit for the wide calls. (No UTF-8 text of 3 * MAX_PATH bytes or
// more has fewer UTF-16 units than MAX_PATH, and the check keeps the length in
// an int.)
std::wstring WidePath(const std::string& path) {
  if (path.size() >= 3 * MAX_PATH) return {};
  const int bytes = static_cast<int>(path.size());
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), bytes, nullptr, 0);
  if (length <= 0 || length >= MAX_PATH) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), bytes, wide.data(), length) != length)
    return {};
  return wide;
}

HANDLE OpenForReading(const std::string& path) {
  constexpr DWORD kAccess = GENERIC_READ, kSharing = FILE_SHARE_READ;
  // A path in the system's code page (or plain ASCII) goes to the code-page call
  // as it always did; UTF-8 with letters beyond ASCII, which no code page need
  // hold, is turned into UTF-16 for the wide one.
  if (!IsNonAsciiUtf8(path))
    return CreateFileA(path.c_str(), kAccess, kSharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  const std::wstring wide = WidePath(path);
  if (wide.empty()) return INVALID_HANDLE_VALUE;
  return CreateFileW(wide.c_str(), kAccess, kSharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::string PathInDirectory(const std::string& directory, const std::string& fileName) {
  return directory + "\\" + fileName;
}

ReadOnlyFile OpenReadOnly(const std::string& path) {
  // The system reads a path only up to a NUL byte, so a path holding one would name
  // the file before it: such a path names nothing.
  if (path.find('\0') != std::string::npos) return {};
  // A drive without its medium (an empty card reader, say) would otherwise ask
  // the user in a message box, and the engine would wait for the answer.
  DWORD previousMode = 0;
  const bool quiet = SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previousMode) != 0;
  const HANDLE h = OpenForReading(path);
  if (quiet) SetThreadErrorMode(previousMode, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  return ReadOnlyFile{reinterpret_cast<std::intptr_t>(h)};
}

bool FileSize(const ReadOnlyFile& file, std::uint64_t& size) {
  LARGE_INTEGER bytes;
  if (!IsOpen(file) || !GetFileSizeEx(HandleOf(file), &bytes) || bytes.QuadPart < 0) return false;
  size = static_cast<std::uint64_t>(bytes.QuadPart);
  return true;
}

void CloseFile(ReadOnlyFile& file) {
  if (IsOpen(file)) CloseHandle(HandleOf(file));
  file.handle = -1;
}

MapResult MapWholeFile(const ReadOnlyFile& file, FileMapping& mapping, unsigned long& error) {
  mapping = {};
  if (!IsOpen(file)) {
    error = ERROR_INVALID_HANDLE;
    return MapResult::CreateMappingFailed;
  }
  DWORD high = 0;
  const DWORD low = GetFileSize(HandleOf(file), &high);
  // 0xFFFFFFFF is also the true low half of some sizes, such as 4 GiB minus one byte, so only the
  // last error tells a failure from a length.
  if (low == INVALID_FILE_SIZE) {
    const DWORD e = GetLastError();
    if (e != NO_ERROR) {
      error = e;
      return MapResult::CreateMappingFailed;
    }
  }
  const std::uint64_t size = static_cast<std::uint64_t>(high) << 32 | low;
  if (size == 0) return MapResult::Empty;
  const HANDLE section = CreateFileMappingA(HandleOf(file), nullptr, PAGE_READONLY, high, low, nullptr);
  if (section == nullptr) {
    error = GetLastError();
    return MapResult::CreateMappingFailed;
  }
  const void* view = MapViewOfFile(section, FILE_MAP_READ, 0, 0, 0);
  if (view == nullptr) {
    // Read before CloseHandle, which could overwrite the last error.
    error = GetLastError();
    CloseHandle(section);
    return MapResult::MapViewFailed;
  }
  mapping.data = static_cast<const unsigned char*>(view);
  mapping.size = size;
  mapping.section = reinterpret_cast<std::uintptr_t>(section);
  return MapResult::Mapped;
}

bool UnmapView(FileMapping& mapping, unsigned long& error) {
  if (mapping.data == nullptr) return true;
  if (!UnmapViewOfFile(mapping.data)) {
    error = GetLastError();
    return false;
  }
  mapping.data = nullptr;
  mapping.size = 0;
  return true;
}

bool CloseMapping(FileMapping& mapping, unsigned long& error) {
  if (mapping.section == 0) return true;
  const HANDLE section = reinterpret_cast<HANDLE>(mapping.section);
  // Cleared before the close, so a handle that fails to close is not tried twice; UnmapView, by
  // contrast, keeps its view for a retry.
  mapping.section = 0;
  if (!CloseHandle(section)) {
    error = GetLastError();
    return false;
  }
  return true;
}

}  // namespace platform
