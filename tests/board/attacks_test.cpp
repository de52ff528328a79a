#include "board/attacks.h"

#include <gtest/gtest.h>

#include "board/move_generation.h"
#include "support/engine/board_setup.h"

namespace {

TEST(IsSquareThreatened, IgnoresThePieceOnTheSquare) {
  Position position = FromFen("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
  BitBoardData boards = position;
  const bool empty = IsSquareThreatened(boards, Sq("c1"), WHITE);
  boards.SetSquare(Sq("c1"), WHITE_KNIGHT);
  EXPECT_EQ(IsSquareThreatened(boards, Sq("c1"), WHITE), empty);
  boards.SetSquare(Sq("c1"), BLACK_KNIGHT);
  EXPECT_EQ(IsSquareThreatened(boards, Sq("c1"), WHITE), empty);
  EXPECT_TRUE(empty);
}

TEST(IsSquareThreatened, TheKingAskedAboutBlocksSliders) {
  Position position = FromFen("4k3/8/8/8/8/8/8/r3K3 w - - 0 1");
  EXPECT_TRUE(IsInCheck(position));
  EXPECT_FALSE(IsSquareThreatened(position, Sq("f1"), WHITE));
  EXPECT_TRUE(MovePutsSelfInCheck(position, Move(Sq("e1"), Sq("f1"), QUIET)));
  EXPECT_FALSE(MovePutsSelfInCheck(position, Move(Sq("e1"), Sq("e2"), QUIET)));
  EXPECT_FALSE(MoveIsLegal(position, Move(Sq("e1"), Sq("d1"), QUIET)));
}

TEST(GetThreats, CollectsEveryAttacker) {
  // e4 is attacked by the knight f6, the pawn d5, the rooks e8 and a4 and the queen h4,
  // but not by the bishop b7 behind the pawn.
  Position position = FromFen("k3r3/1b6/5n2/3p4/r3P2q/8/8/4K3 w - - 0 1");
  const std::uint64_t threats = GetThreats(position, Sq("e4"), WHITE);
  EXPECT_EQ(threats, SquareBB[Sq("f6")] | SquareBB[Sq("d5")] | SquareBB[Sq("e8")] | SquareBB[Sq("h4")] |
                         SquareBB[Sq("a4")]);
  EXPECT_EQ(GetThreats(position, Sq("e4"), BLACK), 0u);
  EXPECT_EQ(GetThreats(position, Sq("d5"), BLACK), SquareBB[Sq("e4")]);
}

TEST(PinnedMask, IsASupersetWithTheKing) {
  // In check: every square.
  EXPECT_EQ(PinnedMask(FromFen("4k3/8/8/8/8/8/8/r3K3 w - - 0 1")), UNIVERCE);
  // A rook anywhere on the king's file marks the first piece on it, even behind a pawn.
  Position position = FromFen("4r1k1/8/8/4p3/8/8/4N3/4K3 w - - 0 1");
  EXPECT_EQ(PinnedMask(position), SquareBB[Sq("e2")] | SquareBB[Sq("e1")]);
  MoveList moves;
  LegalMoves(position, moves);
  int knightMoves = 0;
  for (const Move move : moves) knightMoves += move.GetFrom() == Sq("e2");
  EXPECT_EQ(knightMoves, 6);
  // Only the first piece from the king on each line counts.
  EXPECT_EQ(PinnedMask(FromFen("4k3/8/8/b7/8/2P5/3B4/4K3 w - - 0 1")), SquareBB[Sq("d2")] | SquareBB[Sq("e1")]);
  EXPECT_EQ(PinnedMask(FromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1")), SquareBB[Sq("e1")]);
}

TEST(MovePutsSelfInCheck, EnPassantRemovesBothPawnsFromTheRank) {
  Position position = FromFen("8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1");
  EXPECT_TRUE(MovePutsSelfInCheck(position, Move(Sq("b5"), Sq("c6"), EN_PASSANT)));
  EXPECT_FALSE(MovePutsSelfInCheck(position, Move(Sq("b5"), Sq("b6"), QUIET)));
}

TEST(MovePutsSelfInCheck, PromotionCaptureThatUncoversACheck) {
  // The pawn on g7 shields its king on h7 from the rook on a7; taking on f8 opens the rank.
  Position position = FromFen("5r2/r5PK/8/8/8/8/8/k7 w - - 0 1");
  EXPECT_TRUE(MovePutsSelfInCheck(position, Move(Sq("g7"), Sq("f8"), QUEEN_PROMOTION_CAPTURE)));
  MoveList moves;
  LegalMoves(position, moves);
  for (const Move move : moves) EXPECT_NE(move.GetFrom(), Sq("g7")) << MoveText(move);
}

}  // namespace
