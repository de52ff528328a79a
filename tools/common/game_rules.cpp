#include "tools/common/game_rules.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "board/attacks.h"
#include "board/bitboard.h"
#include "board/move_generation.h"
#include "board/move_list.h"
#include "board/zobrist.h"

namespace {

constexpr std::uint64_t kLightSquares = 0x55AA55AA55AA55AAULL;

bool IsSquare(std::int32_t square) { return static_cast<std::uint32_t>(square) <= 63; }

// Whether a pawn of the side to move stands beside the en passant square's pawn, ready to take it. A position
// whose en passant square cannot be used is the same position as without it, but its key differs.
bool EnPassantUsable(const BitBoardData& boards, const BoardParamiterData& params) {
  if (!IsSquare(params.EnPassantSquare)) return false;
  const unsigned square = static_cast<unsigned>(params.EnPassantSquare);
  // The attackers of the square are the pawns the other side's pawn attack table finds from it.
  const bool mover = params.CurrentTurn;
  const std::uint64_t attackers = mover == WHITE ? BlackPawnAttacks[square] : WhitePawnAttacks[square];
  return (attackers & boards.GetPieceBB(PAWN, mover)) != 0;
}

}  // namespace

bool IsInsufficientMaterial(const Position& position) {
  const std::uint64_t heavyOrPawn = position.GetPieceBB(BLACK_PAWN) | position.GetPieceBB(WHITE_PAWN) |
                                    position.GetPieceBB(BLACK_ROOK) | position.GetPieceBB(WHITE_ROOK) |
                                    position.GetPieceBB(BLACK_QUEEN) | position.GetPieceBB(WHITE_QUEEN);
  if (heavyOrPawn != 0) return false;
  const std::uint64_t knights = position.GetPieceBB(BLACK_KNIGHT) | position.GetPieceBB(WHITE_KNIGHT);
  const std::uint64_t bishops = position.GetPieceBB(BLACK_BISHOP) | position.GetPieceBB(WHITE_BISHOP);
  if (knights != 0) return bishops == 0 && GetBitCount(knights) == 1;
  return (bishops & kLightSquares) == 0 || (bishops & ~kLightSquares) == 0;
}

bool IsThreefoldRepetition(const Position& position) {
  const std::vector<std::uint64_t>& keys = position.PreviousKeys;
  // Only the positions since the last irreversible move can repeat; the half-move clock counts them.
  const std::size_t clock = position.FiftyMoveCount > 0 ? static_cast<std::size_t>(position.FiftyMoveCount) : 0;
  const std::size_t span = std::min(clock, keys.size());
  if (span < 4) return false;  // a repetition needs at least four plies in between
  const std::size_t first = keys.size() - span;
  const std::uint64_t key = position.GetZobristKey();

  // The oldest of them may have been reached by a double push: its key then carries an en passant square that
  // no pawn could use, and only that key is to be compared without it. The histories of boards and parameters
  // run in step with the keys when no null move was made (always so in a game).
  std::uint64_t firstKey = keys[first];
  if (position.PreviousParams.size() == keys.size() && position.PreviousBoards.size() == keys.size()) {
    const BoardParamiterData& params = position.PreviousParams[first];
    if (IsSquare(params.EnPassantSquare) && !EnPassantUsable(position.PreviousBoards[first], params))
      firstKey ^= ZobristTable[ZOBRIST_EN_PASSANT + (static_cast<unsigned>(params.EnPassantSquare) & 7)];
  }

  int count = firstKey == key ? 1 : 0;
  for (std::size_t i = first + 1; i < keys.size() && count < 2; ++i) count += keys[i] == key ? 1 : 0;
  return count >= 2;
}

GameOutcome OutcomeByRules(const Position& position) {
  MoveList moves;
  LegalMoves(position, moves);
  if (moves.empty()) return IsInCheck(position) ? GameOutcome::Checkmate : GameOutcome::Stalemate;
  if (IsInsufficientMaterial(position)) return GameOutcome::InsufficientMaterial;
  if (position.FiftyMoveCount >= 100) return GameOutcome::FiftyMoveRule;
  if (IsThreefoldRepetition(position)) return GameOutcome::ThreefoldRepetition;
  return GameOutcome::Ongoing;
}

const char* OutcomeName(GameOutcome outcome) {
  switch (outcome) {
    case GameOutcome::Ongoing: return "ongoing";
    case GameOutcome::Checkmate: return "checkmate";
    case GameOutcome::Stalemate: return "stalemate";
    case GameOutcome::ThreefoldRepetition: return "threefold repetition";
    case GameOutcome::FiftyMoveRule: return "fifty-move rule";
    case GameOutcome::InsufficientMaterial: return "insufficient material";
  }
  return "unknown";
}
