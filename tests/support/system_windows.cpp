#include "support/system.h"

#include <windows.h>

#include <cstdint>

// Q: is no drive of the test machines.
std::vector<std::string> MissingFolders() { return {"Q:\\syzygy", "Q:"}; }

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
