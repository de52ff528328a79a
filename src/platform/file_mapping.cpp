/*
 * Opens, measures, maps and unmaps regular files through POSIX calls. OpenReadOnly yields the
 * descriptor that FileSize and MapReadOnly work on, and the caller chooses the size to map. The
 * mapping outlives CloseFile, so the descriptor may be closed once the map is made.
 */
#include "platform/file_mapping.h"

#include <cerrno>
#include <cstddef>
#include <limits>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

ReadOnlyFile OpenReadOnly(const std::string& path) {
  // O_NONBLOCK keeps a FIFO from stalling the open; it changes nothing for a
  // regular file, the only kind kept.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {};
  struct stat st;
  // Testing the open descriptor rather than the path means the file checked is the file kept.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return {};
  }
  return ReadOnlyFile{fd};
}

bool FileSize(const ReadOnlyFile& file, std::uint64_t& size) {
  struct stat st;
  if (!IsOpen(file) || ::fstat(file.fd, &st) != 0 || st.st_size < 0) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

void CloseFile(ReadOnlyFile& file) {
  if (IsOpen(file)) ::close(file.fd);
  file.fd = -1;
}

bool MapReadOnly(const ReadOnlyFile& file, std::uint64_t size, FileMapping& mapping,
                 unsigned long& error) {
  mapping = {};
  if (!IsOpen(file)) {
    error = EBADF;
    return false;
  }
  // mmap rejects a zero length, and a size beyond size_t would be cut short by the cast below.
  if (size == 0 || size > std::numeric_limits<std::size_t>::max()) {
    error = EINVAL;
    return false;
  }
  void* p = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, file.fd, 0);
  if (p == MAP_FAILED) {
    error = static_cast<unsigned long>(errno);
    return false;
  }
  mapping.data = static_cast<const unsigned char*>(p);
  mapping.size = size;
  return true;
}

bool Unmap(FileMapping& mapping, unsigned long& error) {
  if (mapping.data == nullptr) return true;
  void* p = const_cast<unsigned char*>(mapping.data);
  const int rc = ::munmap(p, static_cast<std::size_t>(mapping.size));
  if (rc != 0) {
    error = static_cast<unsigned long>(errno);
    return false;
  }
  // Cleared only after munmap succeeds, so a failed call can be repeated.
  mapping = {};
  return true;
}

}  // namespace platform
