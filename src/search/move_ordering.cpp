/*
 * Puts moves in search order and keeps the killer and history tables that feed it. OrderMoves
 * writes a score into each move and sorts on it; OrderedCaptureGain later decodes the exchange
 * gain from that score. The search reports cut-off moves through AddKiller and AddHistory, which
 * lifts those quiet moves when a later list is ordered.
 */
#include "search/move_ordering.h"

#include <algorithm>
#include <cstdint>

#include "board/see.h"
#include "search/transposition_table.h"

namespace {

constexpr std::int32_t kHashMoveScore = 10'000'000;
constexpr std::int32_t kQueenPromotionScore = 9'000'000;
constexpr std::int32_t kUnderPromotionScore = -1;
constexpr std::int32_t kKiller0Score = 7'500'000;
constexpr std::int32_t kKiller1Score = 6'500'000;
// The cap keeps well-tried quiet moves below the bad captures, whose scores stay above 5,000,000.
constexpr std::uint32_t kHistoryCap = 1'000'000;
constexpr std::int32_t kGoodCaptureScore = 8'000'000;
constexpr std::int32_t kBadCaptureScore = 6'000'000;

// Insertion sort, highest first: stable, in place, and without the temporary
// buffer that std::stable_sort would allocate at every node. Move lists are
// short enough for it.
void SortByScore(MoveList& moves) {
  Move* const first = moves.begin();
  Move* const last = moves.end();
  for (Move* i = first + (first != last); i < last; ++i) {
    const Move moving = *i;
    Move* j = i;
    for (; j > first && (j - 1)->OrderScore < moving.OrderScore; --j) *j = *(j - 1);
    *j = moving;
  }
}

}  // namespace

void OrderMoves(MoveList& moves, Position& position, int distanceFromRoot, SearchData& locals) {
  const Move hashMove = GetHashMove(position, distanceFromRoot);
  const Killer& killer = locals.killers[distanceFromRoot];
  const auto& history = locals.history[position.CurrentTurn ? 1 : 0];

  for (Move& move : moves) {
    const unsigned kind = move.GetFlag();
    // Tested first, so a hash move that is also a capture or promotion keeps the top score.
    if (move == hashMove) {
      move.OrderScore = kHashMoveScore;
    } else if (kind == QUEEN_PROMOTION || kind == QUEEN_PROMOTION_CAPTURE) {
      move.OrderScore = kQueenPromotionScore;
    } else if (move.IsPromotion()) {
      // At -1 these fall behind even a quiet move without history, which scores 0.
      move.OrderScore = kUnderPromotionScore;
    } else if (!move.IsCapture()) {
      if (move == killer.moves[0]) {
        move.OrderScore = kKiller0Score;
      } else if (move == killer.moves[1]) {
        move.OrderScore = kKiller1Score;
      } else {
        move.OrderScore = static_cast<std::int32_t>(std::min(history[move.GetFrom()][move.GetTo()], kHistoryCap));
      }
    } else if (kind == EN_PASSANT) {
      move.OrderScore = kGoodCaptureScore;
    } else {
      const int gain = seeCapture(position, move);
      // A gain of 300 gives 8,000,300 and one of -200 gives 5,999,800, below both killers.
      move.OrderScore = gain >= 0 ? kGoodCaptureScore + gain : kBadCaptureScore + gain;
    }
  }
  SortByScore(moves);
}

int OrderedCaptureGain(Move move, Position& position) {
  if (move.OrderScore == kHashMoveScore) return seeCapture(position, move);
  // The two capture bands lie far apart: gains never reach ±1,000,000.
  return move.OrderScore >= (kGoodCaptureScore + kBadCaptureScore) / 2 ? move.OrderScore - kGoodCaptureScore
                                                                        : move.OrderScore - kBadCaptureScore;
}

void AddKiller(Move move, int distanceFromRoot, std::vector<Killer>& killers) {
  if (move.IsCapture() || move.IsPromotion()) return;
  Killer& killer = killers[distanceFromRoot];
  if (move == killer.moves[0]) return;
  if (move == killer.moves[1]) {
    std::swap(killer.moves[0], killer.moves[1]);
  } else {
    // A newcomer displaces only slot 1; slot 0 keeps its move until the one in slot 1 causes
    // another cut-off.
    killer.moves[1] = move;
  }
}

void AddHistory(Move move, int depthRemaining, HistoryTable& history, bool colour) {
  if (move.IsCapture() || move.IsPromotion()) return;
  // A negative depth, possible for nodes in check, still adds its square because unsigned products
  // wrap: -2 adds 4.
  const std::uint32_t depth = static_cast<std::uint32_t>(depthRemaining);
  history[colour ? 1 : 0][move.GetFrom()][move.GetTo()] += depth * depth;
}
