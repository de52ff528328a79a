#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/synthetic_network_text.h"

// A small network text whose score is material with a little placement, so
// that the search's figures can be pinned without the trained network: a
// new trained network leaves them alone, a change of a search or ordering rule
// moves them.
//
// Neuron 0 sums the white pieces and neuron 1 the black ones, four units per
// centipawn; their output weights of +16384 and -16384 scale the difference
// back to centipawns. Every other neuron is silent.
namespace material_network {

// Centipawns of a piece of type 0 (pawn) to 5 (king) on a square seen from its
// own side (rank 0 is its back rank).
inline std::int32_t PieceValue(std::size_t type, std::size_t square) {
  constexpr std::int32_t kMaterial[6] = {100, 300, 320, 500, 900, 0};
  const int file = static_cast<int>(square % 8);
  const int rank = static_cast<int>(square / 8);
  // 0 on the four centre squares, 3 on the rim.
  const int fromCentre = (std::max(std::abs(2 * file - 7), std::abs(2 * rank - 7)) - 1) / 2;
  const int central = 3 - fromCentre;
  switch (type) {
    case 0: {
      // A pawn two steps from promotion is worth more, one step from it about
      // three pawns: so some quiet moves gain more than the shallow pruning
      // margins, as they do under a trained network.
      const int advanced = rank == 5 ? 30 : rank == 6 ? 200 : 0;
      return kMaterial[0] + 4 * (rank - 1) + (file >= 2 && file <= 5 ? 3 : 0) + advanced;
    }
    case 1: return kMaterial[1] + 6 * central;
    case 2: return kMaterial[2] + 3 * central;
    case 3: return kMaterial[3] + (rank == 6 ? 10 : 0);
    case 4: return kMaterial[4] + 2 * central;
    default: return rank == 0 ? 8 : 0;
  }
}

inline constexpr std::int32_t kUnitsPerCentipawn = 4;
inline constexpr std::int32_t kOutputWeight = 16384;

// Inputs 0-383 are the white pieces (type x 64 + square), 384-767 the black
// ones, whose squares are mirrored to their own side.
inline std::int32_t Weight(std::size_t neuron, std::size_t input) {
  const bool whiteInput = input < 384;
  if (neuron > 1 || (neuron == 0) != whiteInput) return 0;
  const std::size_t local = whiteInput ? input : input - 384;
  const std::size_t square = whiteInput ? local % 64 : (local % 64) ^ 56;
  return kUnitsPerCentipawn * PieceValue(local / 64, square);
}

inline std::vector<std::string> Text() {
  return synthetic::Text(Weight, [](std::size_t) { return 0; },
                         [](std::size_t j) { return j == 0 ? kOutputWeight : j == 1 ? -kOutputWeight : 0; }, 0);
}

}  // namespace material_network
