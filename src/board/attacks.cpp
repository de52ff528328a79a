#include "board/attacks.h"

namespace {

// The attack rule with the occupancy and a set of removed enemy pieces given, so that a
// move can be tested without changing the boards.
inline bool AttackedWith(const BitBoardData& b, unsigned square, bool colour, std::uint64_t occupied,
                         std::uint64_t removed) {
  const unsigned e = colour == WHITE ? 0 : 6;
  const std::uint64_t keep = ~removed;
  if (KnightAttacks[square] & b.Boards[e + KNIGHT] & keep) return true;
  const std::uint64_t pawnSources = colour == WHITE ? WhitePawnAttacks[square] : BlackPawnAttacks[square];
  if (pawnSources & b.Boards[e + PAWN] & keep) return true;
  if (KingAttacks[square] & b.Boards[e + KING] & keep) return true;
  std::uint64_t diagonal = BishopAttacks[square] & (b.Boards[e + QUEEN] | b.Boards[e + BISHOP]) & keep;
  while (diagonal)
    if (mayMove(square, LSPpop(diagonal), occupied)) return true;
  std::uint64_t straight = RookAttacks[square] & (b.Boards[e + QUEEN] | b.Boards[e + ROOK]) & keep;
  while (straight)
    if (mayMove(square, LSPpop(straight), occupied)) return true;
  return false;
}

// The literal form of the test: make the moved piece's change on a copy of the boards.
// Used only for moves whose from square does not hold a piece of the side to move, or
// whose target holds one; the generator never produces such moves.
bool MovePutsSelfInCheckOnCopy(const Position& position, Move move) {
  BitBoardData b = position;
  const unsigned from = move.GetFrom();
  const unsigned to = move.GetTo();
  const unsigned piece = b.GetSquare(from);
  b.SetSquare(to, piece);
  b.ClearSquare(from);
  if (move.GetFlag() == EN_PASSANT) b.ClearSquare((from & 0x38) + GetFile(to));
  const bool side = position.CurrentTurn;
  return IsSquareThreatened(b, b.GetKing(side), side);
}

}  // namespace

std::uint64_t GetThreats(const BitBoardData& b, unsigned square, bool colour) {
  const unsigned e = colour == WHITE ? 0 : 6;
  const std::uint64_t occupied = b.GetAllPieces();
  std::uint64_t threats = KnightAttacks[square] & b.Boards[e + KNIGHT];
  threats |= (colour == WHITE ? WhitePawnAttacks[square] : BlackPawnAttacks[square]) & b.Boards[e + PAWN];
  threats |= KingAttacks[square] & b.Boards[e + KING];
  std::uint64_t sliders = (QueenAttacks[square] & b.Boards[e + QUEEN]) |
                          (BishopAttacks[square] & b.Boards[e + BISHOP]) | (RookAttacks[square] & b.Boards[e + ROOK]);
  while (sliders) {
    const unsigned from = LSPpop(sliders);
    if (mayMove(square, from, occupied)) threats |= SquareBB[from];
  }
  return threats;
}

bool IsSquareThreatened(const BitBoardData& b, unsigned square, bool colour) {
  return AttackedWith(b, square, colour, b.GetAllPieces(), EMPTY);
}

bool IsInCheck(const Position& position) { return IsInCheck(position, position.CurrentTurn); }

bool IsInCheck(const Position& position, bool colour) {
  return IsSquareThreatened(position, position.GetKing(colour), colour);
}

bool MovePutsSelfInCheck(const Position& position, Move move) {
  const bool side = position.CurrentTurn;
  const unsigned from = move.GetFrom();
  const unsigned to = move.GetTo();
  const std::uint64_t own = position.GetPiecesColour(side);
  const std::uint64_t fromBB = SquareBB[from];
  const std::uint64_t toBB = SquareBB[to];
  const std::uint64_t takenEnPassant = move.GetFlag() == EN_PASSANT ? SquareBB[(from & 0x38) + GetFile(to)] : EMPTY;
  if (!(own & fromBB) || (own & (toBB | takenEnPassant))) return MovePutsSelfInCheckOnCopy(position, move);

  const std::uint64_t occupied = (position.GetAllPieces() & ~fromBB & ~takenEnPassant) | toBB;
  const std::uint64_t kingBB = position.Boards[Piece(KING, side)];
  const unsigned king = (kingBB & fromBB) ? to : LSB(kingBB);
  return AttackedWith(position, king, side, occupied, toBB | takenEnPassant);
}

std::uint64_t PinnedMask(const Position& position) {
  const bool side = position.CurrentTurn;
  const unsigned king = position.GetKing(side);
  if (IsSquareThreatened(position, king, side)) return UNIVERCE;

  const unsigned e = side == WHITE ? 0 : 6;
  const std::uint64_t diagonalSliders = position.Boards[e + QUEEN] | position.Boards[e + BISHOP];
  const std::uint64_t straightSliders = position.Boards[e + QUEEN] | position.Boards[e + ROOK];
  // An enemy slider anywhere on a line through the king makes the first piece on that
  // line (seen from the king) a candidate; the exact answer is left to the move test.
  std::uint64_t lines = EMPTY;
  if (DiagonalBB[GetDiagonal(king)] & diagonalSliders) lines |= DiagonalBB[GetDiagonal(king)];
  if (AntiDiagonalBB[GetAntiDiagonal(king)] & diagonalSliders) lines |= AntiDiagonalBB[GetAntiDiagonal(king)];
  if (FileBB[GetFile(king)] & straightSliders) lines |= FileBB[GetFile(king)];
  if (RankBB[GetRank(king)] & straightSliders) lines |= RankBB[GetRank(king)];

  const std::uint64_t occupied = position.GetAllPieces();
  std::uint64_t candidates = lines & QueenAttacks[king] & position.GetPiecesColour(side);
  std::uint64_t mask = SquareBB[king];
  while (candidates) {
    const unsigned square = LSPpop(candidates);
    if (mayMove(king, square, occupied)) mask |= SquareBB[square];
  }
  return mask;
}
