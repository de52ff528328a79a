/*
 * Scores a position through the cache, running the network only on a miss.
 */
#include "network/evaluation.h"

#include <algorithm>

#include "board/position.h"

std::int32_t EvaluatePositionNet(Position& position, EvalCacheTable& table) {
  const std::uint64_t key = position.GetZobristKey();
  std::int32_t score = 0;
  if (!table.GetEntry(key, score)) {
    score = position.GetEvaluation() + (position.CurrentTurn == WHITE ? 10 : -10);
    table.AddEntry(key, score);
  }
  // The table keeps the unbounded score: 4200 is stored, but 4000 is returned.
  return std::clamp(score, -4000, 4000);
}
