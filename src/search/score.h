#pragma once

#include <cstdint>

// The search's score scale: centipawns from the side to move's view, with
// mates counted in plies from the root.

inline constexpr std::int32_t MATE = 10000;

// Above this in size a score means a forced mate; 9000 itself is ordinary.
inline constexpr std::int32_t MATE_THRESHOLD = 9000;

// Bounds of the widest window; also a node's best score before any move.
inline constexpr std::int32_t SCORE_INFINITE = 30000;

// The largest distance from the root; a node there is not searched.
inline constexpr std::int32_t MAX_DISTANCE = 100;

// Score of a checkmated side to move at that distance from the root.
constexpr std::int32_t matedIn(std::int32_t distance) { return distance - MATE; }

// The best score a node at that distance can still reach.
constexpr std::int32_t mateIn(std::int32_t distance) { return MATE - distance; }

constexpr bool IsMateScore(std::int32_t score) {
  return score > MATE_THRESHOLD || score < -MATE_THRESHOLD;
}
