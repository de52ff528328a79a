/*
 * Plays out captures and promotions below the main search until the static score can stand. That
 * score is the node's floor, since the side to move may decline every capture, and each move tried
 * must improve on it. OrderMoves must run before the loop, because the gains are read back from
 * its scores and the early breaks rely on its order. Position and SearchData are shared with
 * NegaScout and changed in place.
 */
#include "search/quiescence.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/move_generation.h"
#include "network/evaluation.h"
#include "search/move_ordering.h"
#include "search/score.h"
#include "search/transposition_table.h"

namespace {
constexpr int kDeltaMargin = 200;
constexpr int kPromotionBonus = 1279;
}  // namespace

SearchResult Quiescence(Position& position, unsigned initialDepth, int alpha, int beta, int colour,
                        unsigned distanceFromRoot, int depthRemaining, SearchData& locals,
                        ThreadSharedData& sharedData) {
  if (distanceFromRoot < static_cast<unsigned>(MAX_DISTANCE)) locals.pvTable[distanceFromRoot].clear();
  if (locals.AbortIteration(initialDepth, position.NodeCount) || sharedData.ThreadAbort(initialDepth))
    return {-1, Move()};
  if (distanceFromRoot == static_cast<unsigned>(MAX_DISTANCE)) return {0, Move()};
  const int distance = static_cast<int>(distanceFromRoot);

  // Check matters here only for mate: if any evasion exists, the node goes on as usual.
  if (IsInCheck(position)) {
    MoveList evasions;
    LegalMoves(position, evasions);
    if (evasions.empty()) return {matedIn(distance), Move()};
  }

  const int staticScore = colour * EvaluatePositionNet(position, locals.evalCache);
  if (staticScore >= beta) return {staticScore, Move()};
  if (locals.FinishByEvaluation(initialDepth, distanceFromRoot, position.NodeCount)) return {staticScore, Move()};

  MoveList moves;
  QuiescenceMoves(position, moves);
  if (moves.empty()) return {staticScore, Move()};
  OrderMoves(moves, position, distance, locals);

  int best = staticScore;
  Move bestMove;
  alpha = std::max(alpha, staticScore);

  for (const Move& move : moves) {
    const unsigned kind = move.GetFlag();
    int gain = kind == CAPTURE ? OrderedCaptureGain(move, position) : 0;
    if (move.IsPromotion()) gain += kPromotionBonus;
    // The list is sorted by expected gain, so the first move ruled out ends the loop.
    if (staticScore + gain + kDeltaMargin < alpha) break;
    if (gain < 0) break;
    // Even exchanges are followed only on the position's capture square, which keeps the tree
    // small.
    if (gain == 0 && static_cast<std::int32_t>(move.GetTo()) != position.CaptureSquare) continue;
    // Under-promotions are skipped rather than ending the loop.
    if (move.IsPromotion() && kind != QUEEN_PROMOTION && kind != QUEEN_PROMOTION_CAPTURE) continue;

    position.ApplyMove(move);
    tTable.PreFetch(position.GetZobristKey());  // the child's move ordering probes it
    const SearchResult child = Quiescence(position, initialDepth, -beta, -alpha, -colour, distanceFromRoot + 1,
                                          depthRemaining - 1, locals, sharedData);
    position.RevertMove();
    if (position.NodeCount % 4096 == 0) sharedData.nodes.fetch_add(4096, std::memory_order_relaxed);

    const int score = -child.score;
    if (score > best) {
      best = score;
      bestMove = move;
      if (score > alpha) {
        alpha = score;
        UpdatePV(move, distance, locals.pvTable);
      }
    }
    if (best >= beta) break;
  }
  return {best, bestMove};
}
