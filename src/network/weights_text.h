#pragma once

#include <cstddef>

// The network text compiled into the program (generated from weights.txt by the
// build): one string per line, followed by an empty string that ends the list.
extern const char* const WeightsTXT[];
// Number of lines before the closing empty string.
extern const std::size_t WeightsTXTLines;
