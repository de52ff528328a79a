#include "board/move_generation.h"

#include <gtest/gtest.h>

#include "board/attacks.h"
#include "support/engine/board_setup.h"

namespace {

using Texts = std::vector<std::string>;

Texts Legal(std::string_view fen) {
  Position position = FromFen(fen);
  MoveList moves;
  LegalMoves(position, moves);
  return MoveTexts(moves);
}

struct OrderCase {
  const char* name;
  const char* fen;
  Texts moves;
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.fen; }

class GenerationOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(GenerationOrder, IsExact) { EXPECT_EQ(Legal(GetParam().fen), GetParam().moves); }

INSTANTIATE_TEST_SUITE_P(
    Golden, GenerationOrder,
    testing::Values(
        // Every group of the quiet order: pawn push, knight, bishop, queen, rook and king
        // non-captures; then pawn captures (a-file side first), knight, bishop, king,
        // rook and queen captures.
        OrderCase{"AllGroupsNotInCheck", "4k3/8/8/3p1p2/p3P3/n6p/3n4/1N1QKB1R w - - 0 1",
                  {"e4e5", "b1c3", "f1e2", "f1g2", "f1d3", "f1c4", "f1b5", "f1a6", "d1c1", "d1c2", "d1e2",
                   "d1b3", "d1f3", "d1g4", "d1h5", "h1g1", "h1h2", "e1e2", "e1f2", "e4d5", "e4f5", "b1d2",
                   "b1a3", "f1h3", "e1d2", "h1h3", "d1d2", "d1a4"}},
        // Castling comes right after the double pushes, king side first.
        OrderCase{"CastlingAfterDoublePushes", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1",
                  {"a2a3", "b2b3", "c2c3", "d2d3", "e2e3", "f2f3", "g2g3", "h2h3", "a2a4", "b2b4", "c2c4",
                   "d2d4", "e2e4", "f2f4", "g2g4", "h2h4", "e1g1", "e1c1", "a1b1", "a1c1", "a1d1", "h1f1",
                   "h1g1", "e1d1", "e1f1"}},
        // Promotions in the order knight, rook, bishop, queen; captures before pushes.
        OrderCase{"WhitePromotions", "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1",
                  {"e1d1", "e1f1", "e1d2", "e1e2", "e1f2", "a7b8n", "a7b8r", "a7b8b", "a7b8q", "a7a8n", "a7a8r",
                   "a7a8b", "a7a8q"}},
        OrderCase{"BlackPromotions", "4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1",
                  {"e8d7", "e8e7", "e8f7", "e8d8", "e8f8", "b2a1n", "b2a1r", "b2a1b", "b2a1q", "b2b1n", "b2b1r",
                   "b2b1b", "b2b1q"}},
        // A pinned pawn may take the pinner (four moves) but not push (none of four).
        OrderCase{"PinnedPromotion", "k4b2/6P1/7K/8/8/8/8/8 w - - 0 1",
                  {"h6g5", "h6h5", "h6g6", "h6h7", "g7f8n", "g7f8r", "g7f8b", "g7f8q"}},
        // Single check by a rook: king moves, then interpositions square by square (in
        // square order), each by the pieces that reach it in square order.
        OrderCase{"SingleCheckBySlider", "4r1k1/8/8/8/R7/2N5/3P4/4K3 w - - 0 1",
                  {"e1d1", "e1f1", "e1f2", "c3e2", "c3e4", "a4e4"}},
        // Single check by a knight: no interposition; pawn captures come first.
        OrderCase{"SingleCheckByKnight", "4k3/8/8/8/8/5n2/4P1P1/4K3 w - - 0 1",
                  {"g2f3", "e2f3", "e1d1", "e1f1", "e1f2"}},
        // Black pawn captures: all those towards the a-file in target order, then all
        // those towards the h-file; neither by pawn nor by target square alone.
        OrderCase{"BlackPawnCapturesBothSides", "7k/8/5p2/2p1P1P1/1P1P4/8/8/K7 b - - 0 1",
                  {"c5c4", "f6f5", "h8g7", "h8h7", "h8g8", "c5b4", "f6e5", "c5d4", "f6g5"}},
        // Single check by a bishop answered every way, in the evasion order: pawn push
        // (block), pawn capture of the checker, king moves, a piece's capture of the
        // checker, then piece blocks square by square.
        OrderCase{"SingleCheckAnsweredEveryWay", "7k/8/8/8/1b6/P2N4/2P5/1N2K3 w - - 0 1",
                  {"c2c3", "a3b4", "e1d1", "e1f1", "e1e2", "e1f2", "d3b4", "b1d2", "b1c3"}},
        // Pushes before double pushes (both block), king moves before the king's capture,
        // the rook's capture of the checker before the knight's blocks.
        OrderCase{"SingleCheckBlockedByPawnPushes", "7k/8/8/b7/8/8/1PP2n2/RN2K3 w - - 0 1",
                  {"c2c3", "b2b4", "e1f1", "e1e2", "e1f2", "a1a5", "b1d2", "b1c3"}},
        // Double check: only the king moves, non-captures first.
        OrderCase{"DoubleCheck", "R3r1k1/8/8/8/8/8/3b4/4K3 w - - 0 1", {"e1d1", "e1f1", "e1f2", "e1d2"}},
        // ... even when another piece could take a checker.
        OrderCase{"DoubleCheckOnlyTheKingMoves", "R3r1k1/8/8/8/8/8/3b4/1N2K3 w - - 0 1",
                  {"e1d1", "e1f1", "e1f2", "e1d2"}},
        // Taking en passant would empty the fifth rank between king and rook.
        OrderCase{"EnPassantExposesTheKing", "8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1",
                  {"b5b6", "a5a4", "a5a6", "a5b6"}},
        // A pawn pinned on the line of the en passant capture may take.
        OrderCase{"EnPassantAlongThePin", "1b2k3/8/8/3pP3/8/6K1/8/8 w - d6 0 1",
                  {"g3f2", "g3g2", "g3h2", "g3f3", "g3h3", "g3f4", "g3g4", "g3h4", "e5d6"}},
        // Checkmate and stalemate leave the list empty.
        OrderCase{"Checkmate", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", {}},
        OrderCase{"Stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", {}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(GenerationKinds, PromotionAndCastlingFlags) {
  Position position = FromFen("1r2k3/P7/8/8/8/8/8/R3K2R w KQ - 0 1");
  MoveList moves;
  LegalMoves(position, moves);
  std::vector<unsigned> promotionKinds;
  for (const Move move : moves) {
    if (move.IsPromotion()) promotionKinds.push_back(move.GetFlag());
    if (MoveText(move) == "e1g1") {
      EXPECT_EQ(move.GetFlag(), static_cast<unsigned>(KING_CASTLE));
    }
    if (MoveText(move) == "e1c1") {
      EXPECT_EQ(move.GetFlag(), static_cast<unsigned>(QUEEN_CASTLE));
    }
    EXPECT_EQ(move.OrderScore, 0);
  }
  EXPECT_EQ(promotionKinds, (std::vector<unsigned>{12, 14, 13, 15, 8, 10, 9, 11}));
}

TEST(CastleMoves, AttackedAndBlockedSquares) {
  struct Case {
    const char* fen;
    Texts castles;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1g1", "e1c1"}},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {"e8g8", "e8c8"}},
      // f1 attacked stops king side; an attacked b1 does not stop queen side.
      {"1r2k3/8/8/8/2b5/8/8/R3K2R w KQ - 0 1", {"e1c1"}},
      // d1 attacked, g1 attacked.
      {"3rk1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", {}},
      // pieces between king and rook.
      {"r3k2r/8/8/8/8/8/8/RN2K1NR w KQkq - 0 1", {}},
      {"r3k2r/8/8/8/8/8/8/R2BKB1R w KQkq - 0 1", {}},
      // only the rights that remain.
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", {"e1g1"}},
  };
  for (const Case& c : cases) {
    Position position = FromFen(c.fen);
    MoveList moves;
    CastleMoves(position, moves);
    EXPECT_EQ(MoveTexts(moves), c.castles) << c.fen;
  }
  // In check there is no castling at all.
  for (const std::string& move : Legal("r3k2r/8/8/8/8/8/4q3/R3K2R w KQkq - 0 1"))
    EXPECT_TRUE(move != "e1g1" && move != "e1c1") << move;
}

TEST(EnPassant, NoSquareMeansNoCapture) {
  Position position = FromFen("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1");
  for (const std::int32_t none : {64, -1}) {
    position.EnPassantSquare = none;
    MoveList moves;
    PawnEnPassant(position, moves);
    EXPECT_TRUE(moves.empty());
  }
  position.EnPassantSquare = Sq("d6");
  MoveList moves;
  PawnEnPassant(position, moves);
  EXPECT_EQ(MoveTexts(moves), Texts{"e5d6"});
  EXPECT_EQ(moves[0].GetFlag(), static_cast<unsigned>(EN_PASSANT));
}

TEST(QuiescenceMoves, CapturesAndPromotionsOnly) {
  Position position = FromFen("4k3/8/8/3p1p2/p3P3/n6p/3n4/1N1QKB1R w - - 0 1");
  MoveList moves;
  QuiescenceMoves(position, moves);
  EXPECT_EQ(MoveTexts(moves),
            (Texts{"e4d5", "e4f5", "b1d2", "b1a3", "f1h3", "e1d2", "h1h3", "d1d2", "d1a4"}));
  MoveList promotions;
  Position promoting = FromFen("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  QuiescenceMoves(promoting, promotions);
  EXPECT_EQ(MoveTexts(promotions),
            (Texts{"a7b8n", "a7b8r", "a7b8b", "a7b8q", "a7a8n", "a7a8r", "a7a8b", "a7a8q"}));
}

TEST(LegalMoves, CountsAPositionRichInMoveKinds) {
  // Castling both ways, captures and double pushes, all in one position.
  Position position = FromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  MoveList moves;
  LegalMoves(position, moves);
  EXPECT_EQ(moves.size(), 48u);
}

}  // namespace
