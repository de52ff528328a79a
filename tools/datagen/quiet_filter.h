#pragma once

#include <cstdint>

#include "board/move.h"

// What decides whether a searched position of a game is kept for training.
struct SampleCandidate {
  bool inCheck = false;       // the side to move is in check
  Move bestMove;              // the search's move
  std::int32_t score = 0;     // the search's score (either view)
  bool randomPly = false;     // the position lies within the random plies after the opening
};

// Scores of this size and beyond are mates (or close to them) and teach the network nothing about evaluation.
inline constexpr std::int32_t kMaxSampleScore = 9000;

// Quiet: not in check, a best move that is no capture, en passant or promotion, no mate score, and not within
// the random plies (those positions were not played by the engine).
bool IsQuietSample(const SampleCandidate& candidate);
