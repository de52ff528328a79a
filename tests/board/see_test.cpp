#include "board/see.h"

#include <gtest/gtest.h>

#include "support/engine/board_setup.h"

namespace {

TEST(PieceValues, FirstStageAndNoPiece) {
  const int expected[6] = {91, 532, 568, 715, 1279, 5000};
  for (unsigned piece = 0; piece < 12; ++piece) EXPECT_EQ(PieceValues(piece, FIRST_STAGE), expected[piece % 6]);
  EXPECT_EQ(PieceValues(NO_PIECE, FIRST_STAGE), 91);
}

TEST(SeeCapture, ExchangeTable) {
  struct Case {
    const char* name;
    const char* fen;
    const char* capture;
    int value;
  } cases[] = {
      {"PawnTakesLoneKnight", "4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 532},
      {"QueenTakesDefendedPawn", "4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 91 - 1279},
      // The defender would lose its rook to the second rook: it does not recapture.
      {"DoubledRooksTakeDefendedRook", "3rk3/8/8/3r4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 715},
      {"RookTakesRookDefendedOnce", "3rk3/8/8/3r4/8/8/8/3RK3 w - - 0 1", "d1d5", 715 - 715},
      {"KnightTakesPawnDefendedByBishop", "4k3/8/5b2/4p3/8/3N4/8/4K3 w - - 0 1", "d3e5", 91 - 532},
      // Pawn, then rook, then queen: black's pawn recapture stands; with the queen first
      // the result would be 528.
      {"LeastValuableRecapturesFirst", "3qk3/8/4p3/3n4/8/1B6/8/3RK3 w - - 0 1", "b3d5", 532 - 568},
  };
  for (const Case& c : cases) {
    Position position = FromFen(c.fen);
    const BitBoardData before = position;
    const std::size_t history = position.PreviousBoards.size();
    const Move move(Sq(std::string_view(c.capture).substr(0, 2)), Sq(std::string_view(c.capture).substr(2, 2)),
                    CAPTURE);
    EXPECT_EQ(seeCapture(position, move), c.value) << c.name;
    EXPECT_TRUE(static_cast<const BitBoardData&>(position) == before) << c.name;
    EXPECT_EQ(position.PreviousBoards.size(), history) << c.name;
  }
}

TEST(See, NeverNegativeAndKingsStayOutOfDefendedSquares) {
  // Nobody of white attacks d5.
  Position quiet = FromFen("4k3/8/8/3p4/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(see(quiet, Sq("d5"), WHITE), 0);
  // Only the king attacks the defended pawn on d2.
  Position king = FromFen("4k3/8/8/8/8/4p3/3p4/4K3 w - - 0 1");
  EXPECT_EQ(see(king, Sq("d2"), WHITE), 0);
  // The same pawn undefended is worth taking with the king.
  Position lone = FromFen("4k3/8/8/8/8/8/3p4/4K3 w - - 0 1");
  EXPECT_EQ(see(lone, Sq("d2"), WHITE), 91);
  // A queen taking a defended pawn would lose: see declines.
  Position declined = FromFen("4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1");
  EXPECT_EQ(see(declined, Sq("d5"), WHITE), 0);
}

TEST(See, XRayRookBehindRookJoins) {
  // The rear white rook joins once the front one has taken: black's recapture would lose
  // its second rook, so white wins the rook.
  Position position = FromFen("3rk3/8/8/3r4/8/8/3R4/3RK3 w - - 0 1");
  EXPECT_EQ(see(position, Sq("d5"), WHITE), 715);
}

TEST(GetSmallestAttackerMove, OrderOfTypesAndSquares) {
  // e5 is reached by a pawn d4, knights f3 and c6, a bishop b2 (once d4 has gone), a rook
  // e1 and the queen h2.
  Position position = FromFen("4k3/8/2N5/4p3/3P4/5N2/1B5Q/4RK2 w - - 0 1");
  struct Step {
    const char* from;
  } steps[] = {{"d4"}, {"f3"}, {"c6"}, {"b2"}, {"e1"}, {"h2"}};
  for (const Step& step : steps) {
    const Move move = GetSmallestAttackerMove(position, Sq("e5"), WHITE);
    ASSERT_EQ(MoveText(move), std::string(step.from) + "e5");
    EXPECT_EQ(move.GetFlag(), static_cast<unsigned>(CAPTURE));
    position.ClearSquare(move.GetFrom());
  }
  EXPECT_TRUE(GetSmallestAttackerMove(position, Sq("e5"), WHITE).IsUninitialized());
}

TEST(ApplySEECapture, MovesOnlyTheBoards) {
  Position position = FromFen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
  const BoardParamiterData params = position;
  const std::uint64_t key = position.GetZobristKey();
  position.ApplySEECapture(Move(Sq("e4"), Sq("d5"), CAPTURE));
  EXPECT_EQ(position.GetSquare(Sq("d5")), static_cast<unsigned>(WHITE_PAWN));
  EXPECT_EQ(position.GetSquare(Sq("e4")), static_cast<unsigned>(NO_PIECE));
  EXPECT_EQ(position.GetPieceBB(BLACK_PAWN), 0u);
  EXPECT_TRUE(static_cast<const BoardParamiterData&>(position) == params);
  EXPECT_EQ(position.GetZobristKey(), key);
  EXPECT_EQ(position.PreviousBoards.size(), 1u);
  position.RevertSEECapture();
  EXPECT_EQ(position.GetSquare(Sq("d5")), static_cast<unsigned>(BLACK_PAWN));
  EXPECT_TRUE(position.PreviousBoards.empty());
}

}  // namespace
