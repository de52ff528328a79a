#pragma once

#include <string>
#include <vector>

// Folders and files named beyond ASCII, made through the system's Unicode calls (the
// wide-character ones on Windows) whatever code page its narrow calls read. Paths go
// in and out in UTF-8.

// Makes the folder `path` inside a folder that exists; false when it cannot be made.
bool MakeFolderUtf8(const std::string& path);

// Copies the file `from` to `to` (made or overwritten); false when it cannot.
bool CopyFileUtf8(const std::string& from, const std::string& to);

// `path` as the system's narrow calls read it: on Windows in its ANSI code page, empty
// when a character has no place there, and `path` itself where that code page is UTF-8.
// POSIX systems take bytes as they are, UTF-8 being the only way to write such a name:
// empty there.
std::string InCodePage(const std::string& path);

// Every spelling of `path` that a GUI may send the narrow calls: UTF-8 first, then the
// code page's own bytes where there are such and they differ from UTF-8's.
inline std::vector<std::string> Spellings(const std::string& path) {
  std::vector<std::string> spellings = {path};
  const std::string inCodePage = InCodePage(path);
  if (!inCodePage.empty() && inCodePage != path) spellings.push_back(inCodePage);
  return spellings;
}

// Windows' ANSI code page (1252 under Wine, 65001 where it is UTF-8); 0 on POSIX
// systems, which have none.
unsigned ActiveCodePage();
