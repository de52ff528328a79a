#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A file opened for reading: the system's descriptor or handle, -1 when nothing
// is open.
struct ReadOnlyFile {
  std::intptr_t handle = -1;
};

// A whole file mapped read-only; data is null when nothing is mapped. `section`
// is the system's mapping object where it keeps one apart from the view (0
// otherwise, and after it is closed).
struct FileMapping {
  const unsigned char* data = nullptr;
  std::uint64_t size = 0;
  std::uintptr_t section = 0;
};

// The path of `fileName` inside `directory`, with the system's separator put
// between them even when the directory already ends with one.
std::string PathInDirectory(const std::string& directory, const std::string& fileName);

// Opens `path` for reading while others may read it too. A missing file and a
// folder are refused; on POSIX systems so is, without blocking, anything else
// that is not a regular file (a FIFO, a device). The result is then not open.
// POSIX systems take the path's bytes as they are. Windows reads a path as UTF-8
// when it is UTF-8 with letters beyond ASCII (IsNonAsciiUtf8), otherwise in the
// system's code page, and refuses one of MAX_PATH characters or more either way.
ReadOnlyFile OpenReadOnly(const std::string& path);

inline bool IsOpen(const ReadOnlyFile& file) { return file.handle != -1; }

// The file's size in bytes (64-bit); false when it cannot be read.
bool FileSize(const ReadOnlyFile& file, std::uint64_t& size);

// Closes the file; a mapping made from it stays valid.
void CloseFile(ReadOnlyFile& file);

enum class MapResult {
  Mapped,
  Empty,                // a file of no bytes, which no system maps; nothing was tried
  CreateMappingFailed,  // the mapping object could not be made
  MapViewFailed,        // the view of the whole file could not be made
};

// Maps the whole open file read-only, reading its size afresh. On a failure
// `error` holds the system's error number and nothing stays mapped.
MapResult MapWholeFile(const ReadOnlyFile& file, FileMapping& mapping, unsigned long& error);

// Releasing a mapping takes two steps, each reported on its own and both always
// tried: the view goes, then the mapping object is closed. Each returns false
// with the system's error number on failure; a step with nothing to release
// succeeds.
bool UnmapView(FileMapping& mapping, unsigned long& error);
bool CloseMapping(FileMapping& mapping, unsigned long& error);

}  // namespace platform
