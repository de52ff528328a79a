#include "support/system.h"

#include <sys/stat.h>

std::vector<std::string> MissingFolders() { return {"/no-such-folder/syzygy"}; }

std::string MissingFolder() { return MissingFolders().front(); }

bool MakeFifo(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }
