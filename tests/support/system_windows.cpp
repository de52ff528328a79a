#include "support/system.h"

#include <windows.h>
#include <winternl.h>

#include <cstddef>

// Q: is no drive of the test machines.
std::vector<std::string> MissingFolders() { return {"Q:\\syzygy", "Q:"}; }

std::string MissingFolder() { return MissingFolders().front(); }

bool MakeFifo(const std::string&) { return false; }

// The system's list of every open handle (its "extended handle information"), of which
// the entries of this process are counted: Wine does not count them for
// GetProcessHandleCount.
int OpenHandleCount() {
  struct Entry {
    void* object;
    ULONG_PTR processId;
    ULONG_PTR handle;
    ULONG access;
    USHORT creatorBackTrace;
    USHORT objectType;
    ULONG attributes;
    ULONG reserved;
  };
  struct List {
    ULONG_PTR count;
    ULONG_PTR reserved;
    Entry entries[1];
  };
  constexpr auto kExtendedHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(64);
  constexpr NTSTATUS kTooSmall = static_cast<NTSTATUS>(0xC0000004L);
  std::vector<ULONG_PTR> buffer(1 << 13);
  NTSTATUS status;
  while ((status = NtQuerySystemInformation(kExtendedHandleInformation, buffer.data(),
                                            static_cast<ULONG>(buffer.size() * sizeof(ULONG_PTR)), nullptr)) ==
         kTooSmall) {
    if (buffer.size() >= (std::size_t{1} << 26)) return -1;
    buffer.resize(buffer.size() * 2);
  }
  if (status != 0) return -1;
  const List* list = reinterpret_cast<const List*>(buffer.data());
  const ULONG_PTR self = GetCurrentProcessId();
  int count = 0;
  for (ULONG_PTR i = 0; i < list->count; ++i)
    if (list->entries[i].processId == self) ++count;
  return count;
}
