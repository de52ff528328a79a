#include "platform/file_mapping.h"

#include <cerrno>
#include <cstddef>
#include <limits>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string PathInDirectory(const std::string& directory, const std::string& fileName) {
  return directory + "/" + fileName;
}

ReadOnlyFile OpenReadOnly(const std::string& path) {
  // The system reads a path only up to a NUL byte, so a path holding one would name
  // the file before it: such a path names nothing.
  if (path.find('\0') != std::string::npos) return {};
  // O_NONBLOCK keeps a FIFO from stalling the open; it changes nothing for a
  // regular file, the only kind kept.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {};
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {};
  }
  return ReadOnlyFile{fd};
}

bool FileSize(const ReadOnlyFile& file, std::uint64_t& size) {
  struct stat st;
  if (!IsOpen(file) || ::fstat(static_cast<int>(file.handle), &st) != 0 || st.st_size < 0) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

void CloseFile(ReadOnlyFile& file) {
  if (IsOpen(file)) ::close(static_cast<int>(file.handle));
  file.handle = -1;
}

MapResult MapWholeFile(const ReadOnlyFile& file, FileMapping& mapping, unsigned long& error) {
  mapping = {};
  std::uint64_t size = 0;
  if (!IsOpen(file)) {
    error = EBADF;
    return MapResult::CreateMappingFailed;
  }
  if (!FileSize(file, size)) {
    error = static_cast<unsigned long>(errno);
    return MapResult::CreateMappingFailed;
  }
  // error is not written on this path, so callers must look at the result before reading it.
  if (size == 0) return MapResult::Empty;
  // A 32-bit size_t could not hold such a length, and the cast would map only part of the file.
  if (size > std::numeric_limits<std::size_t>::max()) {
    error = EFBIG;
    return MapResult::CreateMappingFailed;
  }
  // mmap makes no mapping object of its own: the view is the whole mapping.
  void* p = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, static_cast<int>(file.handle), 0);
  if (p == MAP_FAILED) {
    error = static_cast<unsigned long>(errno);
    return MapResult::MapViewFailed;
  }
  mapping.data = static_cast<const unsigned char*>(p);
  mapping.size = size;
  return MapResult::Mapped;
}

bool UnmapView(FileMapping& mapping, unsigned long& error) {
  if (mapping.data == nullptr) return true;
  void* p = const_cast<unsigned char*>(mapping.data);
  if (::munmap(p, static_cast<std::size_t>(mapping.size)) != 0) {
    error = static_cast<unsigned long>(errno);
    return false;
  }
  // Reset only after success, so a failed unmap keeps the address and length for another try.
  mapping.data = nullptr;
  mapping.size = 0;
  return true;
}

bool CloseMapping(FileMapping& mapping, unsigned long&) {
  mapping.section = 0;
  return true;
}

}  // namespace platform
