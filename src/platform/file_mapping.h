#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A file opened for reading; fd is -1 when nothing is open.
struct ReadOnlyFile {
  int fd = -1;
};

// A whole file mapped read-only; data is null when nothing is mapped.
struct FileMapping {
  const unsigned char* data = nullptr;
  std::uint64_t size = 0;
};

// Opens `path` for reading. Anything that is not a regular file (a directory,
// a device, a pipe) is refused without blocking, as is a missing file; the
// result then has fd -1.
ReadOnlyFile OpenReadOnly(const std::string& path);

inline bool IsOpen(const ReadOnlyFile& file) { return file.fd >= 0; }

// The file's size in bytes (64-bit); false when it cannot be read.
bool FileSize(const ReadOnlyFile& file, std::uint64_t& size);

// Closes the file; a mapping made from it stays valid.
void CloseFile(ReadOnlyFile& file);

// Maps the first `size` bytes (the whole file) read-only. On failure returns
// false with the system's error number in `error`; an empty file cannot be
// mapped (EINVAL).
bool MapReadOnly(const ReadOnlyFile& file, std::uint64_t size, FileMapping& mapping,
                 unsigned long& error);

// Releases a mapping. On failure returns false with the system's error number.
bool Unmap(FileMapping& mapping, unsigned long& error);

}  // namespace platform
