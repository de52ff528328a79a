#pragma once

#include <cstdint>
#include <string>

// Makes `path` a file of `size` bytes that takes no room on disk (all zeros), for
// tests that need a file larger than anything the system maps. False when the
// file system cannot hold such a file.
bool MakeSparseFile(const std::string& path, std::uint64_t size);
