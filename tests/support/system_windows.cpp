#include "support/system.h"

#include <windows.h>

namespace {

// A drive letter the system has given to no drive (Q: on the test machines): a letter
// taken by a network share or a virtual drive would hold a folder of its own.
std::string UnusedDrive() {
  const DWORD drives = GetLogicalDrives();
  for (const char letter : std::string("QRSTUVWXYPONMLKJIHGFED"))
    if ((drives & (DWORD{1} << (letter - 'A'))) == 0) return std::string(1, letter) + ":";
  return "Q:";
}

}  // namespace

std::vector<std::string> MissingFolders() {
  const std::string drive = UnusedDrive();
  return {drive + "\\syzygy", drive};
}

std::string MissingFolder() { return MissingFolders().front(); }

bool MakeFifo(const std::string&) { return false; }
