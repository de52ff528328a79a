/*
 * Creates or empties a file, then sets its length with ftruncate, writing no data itself.
 */
#include "support/sparse_file.h"

#include <fcntl.h>
#include <unistd.h>

bool MakeSparseFile(const std::string& path, std::uint64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool sized = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  ::close(fd);
  return sized;
}
