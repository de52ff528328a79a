/*
 * Resolves an exchange on one square by recursion: each level makes the cheapest capture on the
 * boards, asks what the other side gains by replying, and takes the capture back. Every
 * ApplySEECapture needs its matching RevertSEECapture, in reverse order. The recursion ends when a
 * side has no attacker left.
 */
#include "board/see.h"

#include "board/bitboard.h"

Move GetSmallestAttackerMove(const Position& position, unsigned square, bool colour) {
  const std::uint64_t occupied = position.GetAllPieces();
  // Looks backwards from the target: white pawns that attack a square stand where a black pawn on
  // that square would attack.
  const std::uint64_t pawns =
      position.GetPieceBB(PAWN, colour) & (colour == WHITE ? BlackPawnAttacks[square] : WhitePawnAttacks[square]);
  if (pawns) return Move(LSB(pawns), square, CAPTURE);
  const std::uint64_t knights = position.GetPieceBB(KNIGHT, colour) & KnightAttacks[square];
  if (knights) return Move(LSB(knights), square, CAPTURE);

  struct Slider {
    PieceTypes type;
    const std::uint64_t* table;
  };
  static constexpr Slider sliders[] = {{BISHOP, BishopAttacks}, {ROOK, RookAttacks}, {QUEEN, QueenAttacks}};
  for (const Slider& slider : sliders) {
    std::uint64_t candidates = position.GetPieceBB(slider.type, colour) & slider.table[square];
    while (candidates) {
      const unsigned from = LSPpop(candidates);
      // Occupancy is read afresh at each level, so a rook behind another joins in once the front
      // one has captured.
      if (mayMove(from, square, occupied)) return Move(from, square, CAPTURE);
    }
  }
  const std::uint64_t king = position.GetPieceBB(KING, colour) & KingAttacks[square];
  if (king) return Move(LSB(king), square, CAPTURE);
  return Move();
}

int see(Position& position, unsigned square, bool colour) {
  const Move capture = GetSmallestAttackerMove(position, square, colour);
  if (capture.IsUninitialized()) return 0;
  const int gain = PieceValues(position.GetSquare(square), FIRST_STAGE);
  position.ApplySEECapture(capture);
  const int reply = see(position, square, !colour);
  position.RevertSEECapture();
  // Declining is worth 0: taking a pawn (91) with a knight (532) that is then lost gives 0, not
  // -441.
  return gain > reply ? gain - reply : 0;
}

int seeCapture(Position& position, Move move) {
  const unsigned to = move.GetTo();
  const int captured = PieceValues(position.GetSquare(to), FIRST_STAGE);
  position.ApplySEECapture(move);
  const int reply = see(position, to, !position.CurrentTurn);
  position.RevertSEECapture();
  // Not floored at 0, because this first capture is given: the same knight capture scores 91 - 532
  // = -441.
  return captured - reply;
}
