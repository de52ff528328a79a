/*
 * Turns coordinate move text into a move by looking it up among the legal moves of the position,
 * so the result is the generator's own move with its flags. The shape of the text is checked
 * first; after that, squares and promotion index decide the match.
 */
#include "tools/match/uci_move.h"

#include "board/move_generation.h"
#include "board/move_list.h"

namespace {

bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }

// Promoted piece of a letter: 0-3 for n b r q, -1 for anything else.
int PromotionIndex(char letter) {
  switch (letter) {
    case 'n':
    case 'N': return 0;
    case 'b':
    case 'B': return 1;
    case 'r':
    case 'R': return 2;
    case 'q':
    case 'Q': return 3;
    default: return -1;
  }
}

}  // namespace

std::optional<Move> FindUciMove(const Position& position, std::string_view text) {
  // The length test comes first because the next line reads four characters without a bounds
  // check.
  if (text.size() != 4 && text.size() != 5) return std::nullopt;
  if (!IsFile(text[0]) || !IsRank(text[1]) || !IsFile(text[2]) || !IsRank(text[3])) return std::nullopt;
  const unsigned from = GetPosition(static_cast<unsigned>(text[0] - 'a'), static_cast<unsigned>(text[1] - '1'));
  const unsigned to = GetPosition(static_cast<unsigned>(text[2] - 'a'), static_cast<unsigned>(text[3] - '1'));
  const int promotion = text.size() == 5 ? PromotionIndex(text[4]) : -1;
  if (text.size() == 5 && promotion < 0) return std::nullopt;

  MoveList legal;
  LegalMoves(position, legal);
  for (const Move move : legal) {
    if (move.GetFrom() != from || move.GetTo() != to) continue;
    // The low two flag bits of a promotion follow the order of PromotionIndex. Other moves get -1,
    // as does text of four characters, so e7e8 alone never matches a promotion and e2e4q never
    // matches a plain move.
    const int movePromotion = move.IsPromotion() ? static_cast<int>(move.GetFlag() & 3) : -1;
    if (movePromotion == promotion) return move;
  }
  return std::nullopt;
}
