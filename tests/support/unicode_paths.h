#pragma once

#include <string>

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

// Windows' ANSI code page (1252 under Wine, 65001 where it is UTF-8); 0 on POSIX
// systems, which have none.
unsigned ActiveCodePage();
