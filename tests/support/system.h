#pragma once

#include <string>
#include <vector>

// What the tests need to know of the system they run on.

#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

// Folders on a drive or file system that cannot exist, written the system's ways
// (on Windows also a bare drive); MissingFolder() is the first of them.
std::vector<std::string> MissingFolders();
std::string MissingFolder();

// Makes a named pipe without a writer at `path`; false where the system has none.
bool MakeFifo(const std::string& path);

// The number of files, pipes and other handles this process holds open; -1 where the
// system cannot tell.
int OpenHandleCount();
