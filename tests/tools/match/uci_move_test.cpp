#include "tools/match/uci_move.h"

#include <gtest/gtest.h>

#include "match_test_support.h"

namespace {

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* kPromotion = "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1";

struct TextCase {
  const char* Fen;
  const char* Text;
  const char* Found;  // the move's own text, nullptr: no move
};

constexpr TextCase kTextCases[] = {
    {kStart, "e2e4", "e2e4"},
    {kStart, "g1f3", "g1f3"},
    {kStart, "e2e5", nullptr},    // not a legal move
    {kStart, "e7e5", nullptr},    // the other side's move
    {kStart, "e2e4q", nullptr},   // a promotion letter on a pawn push
    {kStart, "e2e4 ", nullptr},   // a fifth character that is no piece
    {kStart, "e2e4e5", nullptr},  // too long
    {kStart, "E2E4", nullptr},
    {kStart, "e2e", nullptr},
    {kStart, "", nullptr},
    {kStart, "0000", nullptr},
    {kStart, "(none)", nullptr},
    {kStart, "i2i4", nullptr},
    {kPromotion, "a7a8q", "a7a8q"},
    {kPromotion, "a7a8Q", "a7a8q"},
    {kPromotion, "a7b8n", "a7b8n"},
    {kPromotion, "a7a8", nullptr},  // a promotion needs its piece
    {kPromotion, "a7a8k", nullptr},
    {kPromotion, "a7a8p", nullptr},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "e1g1"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "e1g1", nullptr},  // no castling rights
};

TEST(UciMove, FindsOnlyLegalWellFormedMoves) {
  for (const TextCase& c : kTextCases) {
    const std::optional<Move> move = FindUciMove(FromFen(c.Fen), c.Text);
    if (c.Found == nullptr) {
      EXPECT_FALSE(move.has_value()) << c.Fen << " '" << c.Text << "'";
      continue;
    }
    ASSERT_TRUE(move.has_value()) << c.Fen << " '" << c.Text << "'";
    std::string text;
    move->Print(text);
    EXPECT_EQ(text, c.Found) << c.Fen << " '" << c.Text << "'";
  }
}

}  // namespace
