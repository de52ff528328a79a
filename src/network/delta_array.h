#pragma once

#include <cstdint>

// One network input that a move switches on (+1) or off (-1).
struct deltaEntry {
  std::uint64_t Index = 0;  // input index 0..767
  std::int16_t Delta = 0;
};

// The input changes of the last move made, in the order they were found. A move
// changes at most four inputs (castling).
struct deltaArray {
  static constexpr std::uint64_t Capacity = 4;

  std::uint64_t Size = 0;
  deltaEntry Entries[Capacity];
};
