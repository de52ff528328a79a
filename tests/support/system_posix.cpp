/*
 * Answers the tests' system questions with POSIX calls and the /proc folder.
 */
#include "support/system.h"

#include <dirent.h>
#include <sys/stat.h>

std::vector<std::string> MissingFolders() { return {"/no-such-folder/syzygy"}; }

std::string MissingFolder() { return MissingFolders().front(); }

bool MakeFifo(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }

int OpenHandleCount() {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  int count = 0;
  // Names starting with a dot are the folder's "." and "..", not descriptors.
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  closedir(dir);
  return count - 1;  // the folder's own
}
