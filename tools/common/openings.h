#pragma once

#include <string>
#include <vector>

// The FENs of an openings file (one position per line, FEN fields first, blank lines and EPD operations ignored).
// Each FEN comes back with six fields: an EPD line without the clocks gets "0 1". Lines with fewer than four
// fields are no positions and are skipped.
std::vector<std::string> LoadOpenings(const std::string& path);  // empty on a missing/unreadable file
