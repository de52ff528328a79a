/*
 * Checks how a position changes when moves and null moves are made and taken back, and that its
 * hash key follows. Many expected keys are built by hand, by XORing the table entries that a move
 * adds or removes; others are compared with a key computed from scratch. Moves mostly come from
 * the legal move generator through a lookup by text, so they carry the generator's kind flag. Undo
 * has to run in reverse order and use the call that matches each step, because a null move saves
 * less than a real one.
 */
#include "board/position.h"

#include <gtest/gtest.h>

#include <climits>

#include "board/move_generation.h"
#include "board/zobrist.h"
#include "support/engine/board_setup.h"

namespace {

std::uint64_t Key(unsigned index) { return ZobristTable[index]; }
// Piece entries come first in the table, 64 per piece, so they end before index 768, where the
// side-to-move entry stands.
std::uint64_t PieceKey(unsigned piece, std::string_view square) { return ZobristTable[piece * 64 + Sq(square)]; }

// Matches on printed text and returns the generator's own move, with its flag. If none matches,
// the test is marked as failed and an unset move is returned, so the caller still runs on.
Move FindMove(const Position& position, std::string_view text) {
  MoveList moves;
  LegalMoves(position, moves);
  for (const Move move : moves)
    if (MoveText(move) == text) return move;
  ADD_FAILURE() << "no legal move " << text;
  return Move();
}

TEST(PositionKey, StartPositionAndDoublePush) {
  Position position;
  // Entry 768 is in the key while White is to move, and 769 to 772 stand for the four castling
  // rights, all present at the start.
  std::uint64_t expected = Key(768) ^ Key(769) ^ Key(770) ^ Key(771) ^ Key(772);
  for (unsigned s = 0; s < 64; ++s) {
    const unsigned piece = position.GetSquare(s);
    if (piece != NO_PIECE) expected ^= ZobristTable[piece * 64 + s];
  }
  EXPECT_EQ(position.GetZobristKey(), expected);
  EXPECT_EQ(position.GenerateZobristKey(), expected);

  position.ApplyMove(Move(Sq("e2"), Sq("e4"), PAWN_DOUBLE_MOVE));
  // Square 20 is e3, the square passed over: rank index 2 times 8 plus file 4.
  EXPECT_EQ(position.EnPassantSquare, 20);
  // The turn entry drops out, the pawn leaves e2 and enters e4, and the e-file en passant entry,
  // 773 + 4, comes in. That entry is added although no black pawn can capture on e3.
  EXPECT_EQ(position.GetZobristKey(),
            expected ^ Key(768) ^ PieceKey(WHITE_PAWN, "e2") ^ PieceKey(WHITE_PAWN, "e4") ^ Key(773 + 4));
  EXPECT_EQ(position.GetZobristKey(), position.GenerateZobristKey());
  EXPECT_EQ(position.GetPreviousKey(0), expected);
  EXPECT_EQ(position.NodeCount, 1u);
  // The count starts at 1 and rises with every ply, not once per pair of moves.
  EXPECT_EQ(position.TurnCount, 2);
}

// With no pieces, rights or en passant square, and the turn entry used only for White, nothing is
// XORed in.
TEST(PositionKey, EmptyBoardWithBlackToMoveIsZero) {
  Position position;
  position.Reset();
  position.CurrentTurn = BLACK;
  EXPECT_EQ(position.GenerateZobristKey(), 0u);
  EXPECT_EQ(position.GetZobristKey(), 0u);
}

TEST(PositionKey, EnPassantNoneValuesAreAlike) {
  Position a = FromFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  Position b = a;
  // Two values mean "no en passant square": Reset leaves 64, while moves and FEN text leave -1.
  // Key and move generation have to treat both as none; reading 64 as a real square would give it
  // a file entry.
  a.EnPassantSquare = 64;
  b.EnPassantSquare = -1;
  EXPECT_EQ(a.GenerateZobristKey(), b.GenerateZobristKey());
  MoveList ma, mb;
  LegalMoves(a, ma);
  LegalMoves(b, mb);
  EXPECT_EQ(MoveTexts(ma), MoveTexts(mb));
}

TEST(ApplyMove, WhiteCastlesKingSide) {
  Position position = FromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 10");
  const std::uint64_t before = position.GetZobristKey();
  position.ApplyMove(FindMove(position, "e1g1"));
  EXPECT_EQ(position.GetSquare(Sq("g1")), static_cast<unsigned>(WHITE_KING));
  EXPECT_EQ(position.GetSquare(Sq("f1")), static_cast<unsigned>(WHITE_ROOK));
  EXPECT_EQ(position.GetSquare(Sq("h1")), static_cast<unsigned>(NO_PIECE));
  EXPECT_EQ(position.GetSquare(Sq("e1")), static_cast<unsigned>(NO_PIECE));
  EXPECT_FALSE(position.WhiteKingCastle);
  EXPECT_FALSE(position.WhiteQueenCastle);
  EXPECT_TRUE(position.BlackKingCastle && position.BlackQueenCastle);
  // Castling is a quiet move for the clock, so 3 becomes 4.
  EXPECT_EQ(position.FiftyMoveCount, 4);
  EXPECT_EQ(position.CaptureSquare, -1);
  // Six piece and turn entries are not enough: 769 and 770, White's two rights, leave the key as
  // well, while Black's 771 and 772 stay in it.
  EXPECT_EQ(position.GetZobristKey(), before ^ Key(768) ^ Key(769) ^ Key(770) ^ PieceKey(WHITE_KING, "e1") ^
                                          PieceKey(WHITE_KING, "g1") ^ PieceKey(WHITE_ROOK, "h1") ^
                                          PieceKey(WHITE_ROOK, "f1"));
}

TEST(ApplyMove, BlackCastlesQueenSide) {
  Position position = FromFen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 10");
  position.ApplyMove(FindMove(position, "e8c8"));
  EXPECT_EQ(position.GetSquare(Sq("c8")), static_cast<unsigned>(BLACK_KING));
  EXPECT_EQ(position.GetSquare(Sq("d8")), static_cast<unsigned>(BLACK_ROOK));
  EXPECT_EQ(position.GetSquare(Sq("a8")), static_cast<unsigned>(NO_PIECE));
  EXPECT_FALSE(position.BlackKingCastle || position.BlackQueenCastle);
  EXPECT_TRUE(position.WhiteKingCastle && position.WhiteQueenCastle);
  EXPECT_EQ(position.GetZobristKey(), position.GenerateZobristKey());
}

TEST(ApplyMove, EnPassantCapture) {
  // Black's pawn on d5 has just passed d6, and the clock starts at 5 so that its reset can be
  // seen.
  Position position = FromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 5 2");
  position.ApplyMove(FindMove(position, "e5d6"));
  EXPECT_EQ(position.GetSquare(Sq("d6")), static_cast<unsigned>(WHITE_PAWN));
  EXPECT_EQ(position.GetSquare(Sq("d5")), static_cast<unsigned>(NO_PIECE));
  EXPECT_EQ(position.GetSquare(Sq("e5")), static_cast<unsigned>(NO_PIECE));
  // The capture square is where the capturing pawn lands, although the captured pawn stood on d5.
  EXPECT_EQ(position.CaptureSquare, Sq("d6"));
  EXPECT_EQ(position.FiftyMoveCount, 0);
  EXPECT_EQ(position.EnPassantSquare, -1);
  EXPECT_EQ(position.GetZobristKey(), position.GenerateZobristKey());
}

TEST(ApplyMove, CaptureOfAnUnmovedRookDropsItsRight) {
  Position position = FromFen("4k3/8/8/8/8/8/1b6/R3K3 b Q - 0 1");
  const std::uint64_t before = position.GetZobristKey();
  position.ApplyMove(FindMove(position, "b2a1"));
  EXPECT_FALSE(position.WhiteQueenCastle);
  EXPECT_EQ(position.CaptureSquare, Sq("a1"));
  // White loses a right through Black's move. Entry 770 has to go out along with the captured
  // rook, or the key would still claim the right.
  EXPECT_EQ(position.GetZobristKey(), before ^ Key(768) ^ Key(770) ^ PieceKey(BLACK_BISHOP, "b2") ^
                                          PieceKey(BLACK_BISHOP, "a1") ^ PieceKey(WHITE_ROOK, "a1"));
}

TEST(ApplyMove, PromotionsResetTheClock) {
  Position position = FromFen("1r2k3/P7/8/8/8/8/8/4K3 w - - 9 40");
  // The copy lets both promotions start from the same board and the same clock of 9.
  Position quiet = position;
  quiet.ApplyMove(Move(Sq("a7"), Sq("a8"), QUEEN_PROMOTION));
  EXPECT_EQ(quiet.GetSquare(Sq("a8")), static_cast<unsigned>(WHITE_QUEEN));
  // The pawn must leave its own bitboard; the promoted piece goes only into the queen's.
  EXPECT_EQ(quiet.GetPieceBB(WHITE_PAWN), 0u);
  EXPECT_EQ(quiet.FiftyMoveCount, 0);
  EXPECT_EQ(quiet.CaptureSquare, -1);
  EXPECT_EQ(quiet.GetZobristKey(), quiet.GenerateZobristKey());

  position.ApplyMove(Move(Sq("a7"), Sq("b8"), KNIGHT_PROMOTION_CAPTURE));
  EXPECT_EQ(position.GetSquare(Sq("b8")), static_cast<unsigned>(WHITE_KNIGHT));
  EXPECT_EQ(position.GetPieceBB(BLACK_ROOK), 0u);
  EXPECT_EQ(position.CaptureSquare, Sq("b8"));
  EXPECT_EQ(position.FiftyMoveCount, 0);
  EXPECT_EQ(position.GetZobristKey(), position.GenerateZobristKey());
}

// Every pawn move and every capture starts the fifty-move count again; other moves
// add one to it.
TEST(ApplyMove, PawnMovesAndCapturesResetTheFiftyMoveCount) {
  struct Case {
    const char* move;
    int count;
  };
  const Case cases[] = {
      {"e2e3", 0},  // a pawn's single step
      {"e2e4", 0},  // its double step
      {"d4e5", 0},  // a pawn's capture
      {"c3d5", 0},  // a piece's capture
      {"c3b5", 10},  // a piece's quiet move
      {"e1f1", 10},  // the king's
  };
  for (const Case& c : cases) {
    // A fresh position for each case keeps the starting clock at 9, so 0 shows a reset and 10
    // shows one added.
    Position position = FromFen("4k3/8/8/3np3/3P4/2N5/4P3/4K3 w - - 9 30");
    position.ApplyMove(FindMove(position, c.move));
    EXPECT_EQ(position.FiftyMoveCount, c.count) << c.move;
  }
}

TEST(ApplyMove, PieceMovesCountTowardsTheFiftyMoveRule) {
  Position position = FromFen("4k3/8/8/8/8/8/8/4K1N1 w - - 7 3");
  position.ApplyMove(FindMove(position, "g1f3"));
  EXPECT_EQ(position.FiftyMoveCount, 8);
  position.ApplyMove(FindMove(position, "e8d7"));
  EXPECT_EQ(position.FiftyMoveCount, 9);
  // Two plies take the count from 3 to 5.
  EXPECT_EQ(position.TurnCount, 5);
}

TEST(ApplyMove, CountersWrapInsteadOfOverflowing) {
  // Both counters start at the largest 32-bit value. Signed overflow is undefined in C++, so the
  // increment has to be done in a way that wraps, for example through unsigned arithmetic.
  Position position = FromFen("4k3/8/8/8/8/8/8/4K1N1 w - - 2147483647 2147483647");
  position.ApplyMove(FindMove(position, "g1f3"));
  EXPECT_EQ(position.FiftyMoveCount, INT32_MIN);
  EXPECT_EQ(position.TurnCount, INT32_MIN);
  position.ApplyNullMove();
  EXPECT_EQ(position.TurnCount, INT32_MIN + 1);
}

TEST(NullMove, DropsTheEnPassantSquareAndCountsAPly) {
  Position position;
  position.ApplyMove(Move(Sq("e2"), Sq("e4"), PAWN_DOUBLE_MOVE));
  const std::uint64_t afterPush = position.GetZobristKey();
  position.ApplyNullMove();
  EXPECT_EQ(position.EnPassantSquare, -1);
  EXPECT_EQ(position.CaptureSquare, -1);
  EXPECT_EQ(position.CurrentTurn, WHITE);
  EXPECT_EQ(position.TurnCount, 3);
  // Only the pawn push counts as a node; the null move raises the turn count but not this one.
  EXPECT_EQ(position.NodeCount, 1u);
  // The turn entry comes back for White and the e-file entry goes out. No piece entry changes.
  EXPECT_EQ(position.GetZobristKey(), afterPush ^ Key(768) ^ Key(773 + 4));
  EXPECT_EQ(position.GetZobristKey(), position.GenerateZobristKey());
  EXPECT_EQ(position.PreviousBoards.size(), 1u);  // the null move saves no board
  position.RevertNullMove();
  EXPECT_EQ(position.GetZobristKey(), afterPush);
  EXPECT_EQ(position.EnPassantSquare, 20);
}

// Holds what an undo must restore: both base parts in full, the key, and the depth of each history
// but not its contents. The node count is left out because undo doesn't restore it.
struct Snapshot {
  explicit Snapshot(const Position& p)
      : boards(p), params(p), key(p.ZobristKey), keys(p.PreviousKeys.size()), boardHistory(p.PreviousBoards.size()),
        paramHistory(p.PreviousParams.size()) {}
  BitBoardData boards;
  BoardParamiterData params;
  std::uint64_t key;
  std::size_t keys, boardHistory, paramHistory;
  bool operator==(const Snapshot&) const = default;
};

TEST(MakeUnmake, NestedMovesAndNullMovesRestoreEverything) {
  Position position = FromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  const Snapshot start(position);
  const char* line[] = {"e1c1", "b4c3", "null", "e8g8", "d5e6", "null", "e6f7"};
  // Remembers which kind each step was, since the undo loop has to choose the matching call. Using
  // RevertMove for a null move would take a saved board that belongs to an earlier move.
  std::vector<bool> nulls;
  for (const char* text : line) {
    if (std::string_view(text) == "null") {
      position.ApplyNullMove();
      nulls.push_back(true);
    } else {
      position.ApplyMove(FindMove(position, text));
      nulls.push_back(false);
    }
    ASSERT_EQ(position.GetZobristKey(), position.GenerateZobristKey()) << text;
  }
  EXPECT_EQ(position.PreviousKeys.size(), 7u);
  // Seven steps save seven keys, but only the five real moves save a board.
  EXPECT_EQ(position.PreviousBoards.size(), 5u);
  for (auto it = nulls.rbegin(); it != nulls.rend(); ++it) {
    if (*it) {
      position.RevertNullMove();
    } else {
      position.RevertMove();
    }
  }
  EXPECT_TRUE(Snapshot(position) == start);
  EXPECT_EQ(position.NodeCount, 5u);  // unmake leaves the count alone
}

TEST(IncrementZobristKey, AgreesWithTheKeyThatMakeComputes) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "r3k2r/1P6/8/8/8/8/1p6/R3K2R b KQkq - 0 1",
  };
  for (const char* fen : fens) {
    Position position = FromFen(fen);
    MoveList moves;
    LegalMoves(position, moves);
    for (const Move move : moves) {
      const std::uint64_t before = position.GetZobristKey();
      position.ApplyMove(move);
      const std::uint64_t made = position.GetZobristKey();
      // Puts the old key back while the boards stay as they are after the move.
      // IncrementZobristKey therefore works on a position already moved, and has to arrive at the
      // same key as ApplyMove.
      position.ZobristKey = before;
      position.IncrementZobristKey(move);
      EXPECT_EQ(position.GetZobristKey(), made) << fen << " " << MoveText(move);
      EXPECT_EQ(made, position.GenerateZobristKey()) << fen << " " << MoveText(move);
      // Each move is taken back before the next, because the list was generated for the original
      // position.
      position.RevertMove();
    }
  }
}

TEST(Position, ResetEmptiesBoardsHistoriesAndKey) {
  Position position;
  position.ApplyMove(Move(Sq("e2"), Sq("e4"), PAWN_DOUBLE_MOVE));
  position.Reset();
  EXPECT_EQ(position.GetAllPieces(), 0u);
  EXPECT_TRUE(position.PreviousKeys.empty() && position.PreviousBoards.empty() && position.PreviousParams.empty());
  // The stored key is cleared to 0 even though the start position's key was not.
  EXPECT_EQ(position.ZobristKey, 0u);
  EXPECT_TRUE(static_cast<const BoardParamiterData&>(position) == BoardParamiterData());
  EXPECT_EQ(position.EnPassantSquare, 64);
  EXPECT_EQ(position.NodeCount, 1u);  // counters are kept
}

}  // namespace
