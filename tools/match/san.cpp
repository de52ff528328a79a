/*
 * Turns a move into standard algebraic notation. MoveToSan takes the text from the position before
 * the move, then plays the move on a copy, where CheckSuffix looks for check or mate.
 */
#include "tools/match/san.h"

#include "board/attacks.h"
#include "board/move_generation.h"
#include "board/move_list.h"

namespace {

// Indexed by piece type, so the order must match the type constants.
constexpr char kPieceLetters[] = {'P', 'N', 'B', 'R', 'Q', 'K'};
// Indexed by the low two bits of the move flag, so the order must match the promotion flags.
constexpr char kPromotionLetters[] = {'N', 'B', 'R', 'Q'};

void AppendSquare(std::string& text, unsigned square) {
  text += static_cast<char>('a' + GetFile(square));
  text += static_cast<char>('1' + GetRank(square));
}

}  // namespace

std::string SanWithoutCheck(const Position& before, Move move) {
  const unsigned flag = move.GetFlag();
  if (flag == KING_CASTLE) return "O-O";
  if (flag == QUEEN_CASTLE) return "O-O-O";

  const unsigned from = move.GetFrom();
  const unsigned to = move.GetTo();
  const unsigned piece = before.GetSquare(from);
  const unsigned type = piece % 6;
  std::string text;
  if (type == PAWN) {
    if (move.IsCapture()) {
      text += static_cast<char>('a' + GetFile(from));
      text += 'x';
    }
    AppendSquare(text, to);
    if (move.IsPromotion()) {
      text += '=';
      text += kPromotionLetters[flag & 3];
    }
    return text;
  }

  text += kPieceLetters[type];
  if (type != KING) {
    // Other pieces of the same kind that could go to the same square.
    bool ambiguous = false, sameFile = false, sameRank = false;
    MoveList legal;
    LegalMoves(before, legal);
    for (const Move other : legal) {
      const unsigned otherFrom = other.GetFrom();
      // The list holds legal moves only, so a pinned piece that cannot go there causes no
      // ambiguity.
      if (other.GetTo() != to || otherFrom == from || before.GetSquare(otherFrom) != piece) continue;
      ambiguous = true;
      sameFile = sameFile || GetFile(otherFrom) == GetFile(from);
      sameRank = sameRank || GetRank(otherFrom) == GetRank(from);
    }
    // The file is preferred, the rank serves when the file is shared, and both are written when
    // neither is enough. Rooks on a1 and a5 going to a3 share a file: "R1a3". Knights on b1 and f3
    // going to d2 share nothing: "Nbd2".
    if (ambiguous && (!sameFile || sameRank)) text += static_cast<char>('a' + GetFile(from));
    if (ambiguous && sameFile) text += static_cast<char>('1' + GetRank(from));
  }
  if (move.IsCapture()) text += 'x';
  AppendSquare(text, to);
  return text;
}

std::string_view CheckSuffix(const Position& after) {
  // Stalemate ends here too: no check, so no mark.
  if (!IsInCheck(after)) return "";
  MoveList replies;
  LegalMoves(after, replies);
  return replies.empty() ? "#" : "+";
}

std::string MoveToSan(const Position& before, Move move) {
  std::string text = SanWithoutCheck(before, move);
  Position after = before;
  after.ApplyMove(move);
  text += CheckSuffix(after);
  return text;
}
