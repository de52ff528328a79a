#pragma once

#include <cstddef>

// The network input of piece p (0..11, black pawn first) on a square: white
// pieces take inputs 0..383, black ones 384..767.
constexpr std::size_t NetworkInputIndex(unsigned piece, unsigned square) {
  return static_cast<std::size_t>(piece >= 6 ? piece - 6 : piece + 6) * 64 + square;
}
