#include "support/system.h"

#include <windows.h>

#include <cstdint>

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

// Wine counts nothing for GetProcessHandleCount, and asking it for the system's list of
// every handle has brought its server down while other processes came and went: so the
// handle values are tried one by one, up to a bound far above what a test program holds
// (Wine hands out the lowest free value, as a multiple of 4).
int OpenHandleCount() {
  int count = 0;
  for (std::uintptr_t value = 4; value < 0x4000; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}
