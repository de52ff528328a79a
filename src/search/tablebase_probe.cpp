/*
 * Turns endgame-table answers into search results. A position is first unpacked into the piece
 * sets the prober takes; the root then uses the root probe, which also names a move, while other
 * nodes use the plain win-draw-loss probe. Both answers pass through one scoring function that
 * blends in the static evaluation, so that won positions still differ from each other. A failed
 * probe returns false, and the caller has to search the node.
 */
#include "search/tablebase_probe.h"

#include <atomic>
#include <cstdint>

#include "network/evaluation.h"

namespace {

// The prober's eight sets: both colours, then each piece type of both colours.
struct ProbeSets {
  std::uint64_t white, black, kings, queens, rooks, bishops, knights, pawns;
  unsigned ep;
  bool turn;
};

ProbeSets SetsOf(const Position& position) {
  const auto both = [&](PieceTypes type) {
    return position.GetPieceBB(type, WHITE) | position.GetPieceBB(type, BLACK);
  };
  // EnPassantSquare holds 64 or a negative value for none; the prober reads 0 as none.
  const std::int32_t ep = position.EnPassantSquare;
  // The values follow the field order of ProbeSets; the sets share one type, so a swapped pair
  // would still compile. In the en passant test, -1 converts to 4294967295 and fails the
  // comparison just as 64 does, so both become 0.
  return {position.GetWhitePieces(),
          position.GetBlackPieces(),
          both(KING),
          both(QUEEN),
          both(ROOK),
          both(BISHOP),
          both(KNIGHT),
          both(PAWN),
          static_cast<std::uint32_t>(ep) <= 63 ? static_cast<unsigned>(ep) : 0u,
          position.CurrentTurn == WHITE};
}

// A static score of 450 gives 5045 for a win, 4 for a cursed win and -4955 for a loss. Cursed wins
// and blessed losses, which the fifty-move rule turns into draws, stay close to 0 but keep their
// sign: at least 1, at most -1.
int ScoreOfWdl(unsigned wdl, int staticScore) {
  switch (wdl) {
    case TB_LOSS:
      return staticScore / 10 - 5000;
    case TB_BLESSED_LOSS:
      return staticScore < -199 ? staticScore / 100 : -1;
    case TB_CURSED_WIN:
      return staticScore < 200 ? 1 : staticScore / 100;
    case TB_WIN:
      return staticScore / 10 + 5000;
    default:
      return 0;
  }
}

constexpr unsigned PromotionKind(unsigned promotes) {
  switch (promotes) {
    case TB_PROMOTES_QUEEN: return QUEEN_PROMOTION;
    case TB_PROMOTES_ROOK: return ROOK_PROMOTION;
    case TB_PROMOTES_BISHOP: return BISHOP_PROMOTION;
    case TB_PROMOTES_KNIGHT: return KNIGHT_PROMOTION;
    default: return QUIET;
  }
}

// Hits are counted on the worker's own position and passed on in blocks of 4096, which keeps
// workers off the shared counter. After 5000 hits, 4096 have been added.
void CountHit(Position& position, ThreadSharedData& sharedData) {
  if (++position.TbHits % 4096 == 0) sharedData.tbHits.fetch_add(4096, std::memory_order_relaxed);
}

}  // namespace

unsigned ProbeTBSearch(const Position& position) {
  const ProbeSets s = SetsOf(position);
  return tb_probe_wdl_impl(s.white, s.black, s.kings, s.queens, s.rooks, s.bishops, s.knights, s.pawns, 0, s.ep,
                           s.turn);
}

unsigned ProbeTBRoot(const Position& position) {
  const ProbeSets s = SetsOf(position);
  // A negative counter would become a huge unsigned number, so it is passed as 0.
  const unsigned rule50 = position.FiftyMoveCount > 0 ? static_cast<unsigned>(position.FiftyMoveCount) : 0u;
  return tb_probe_root_impl(s.white, s.black, s.kings, s.queens, s.rooks, s.bishops, s.knights, s.pawns, rule50,
                            s.ep, s.turn);
}

int UseSearchTBScore(unsigned result, int staticScore) { return ScoreOfWdl(result, staticScore); }

int UseRootTBScore(unsigned result, int staticScore) {
  return ScoreOfWdl((result & TB_ROOT_WDL_MASK) >> TB_ROOT_WDL_SHIFT, staticScore);
}

Move TBRootMove(unsigned result) {
  const unsigned from = (result & TB_ROOT_FROM_MASK) >> TB_ROOT_FROM_SHIFT;
  const unsigned to = (result & TB_ROOT_TO_MASK) >> TB_ROOT_TO_SHIFT;
  if (from == to) return Move();  // no move: a stalemated root
  return Move(from, to, PromotionKind((result & TB_ROOT_PROMOTES_MASK) >> TB_ROOT_PROMOTES_SHIFT));
}

bool ProbeTablebasesUnchecked(Position& position, unsigned distanceFromRoot, int colour, SearchData& locals,
                              ThreadSharedData& sharedData, SearchResult& result) {
  const bool root = distanceFromRoot == 0;
  const unsigned probed = root ? ProbeTBRoot(position) : ProbeTBSearch(position);
  // The failure value has to be ruled out before any bit field is unpacked from it. Both
  // rejections come before CountHit and leave result untouched.
  if (probed == TB_PROBE_FAILED) return false;
  // A value outside WDL + 2 would be a prober fault: search the node instead.
  if ((root ? (probed & TB_ROOT_WDL_MASK) >> TB_ROOT_WDL_SHIFT : probed) > TB_WIN) return false;
  CountHit(position, sharedData);
  const int staticScore = colour * EvaluatePositionNet(position, locals.evalCache);
  if (root) {
    result = {UseRootTBScore(probed, staticScore), TBRootMove(probed)};
  } else {
    // The interior probe yields a value without a move, so the move stays empty.
    result = {UseSearchTBScore(probed, staticScore), Move()};
  }
  return true;
}
