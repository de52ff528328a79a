/*
 * Checks the lookup tables and bit helpers against results found another way: a plain walk over
 * the board, literal masks and identities tested on all 64 squares. A square's index holds its
 * file in the low three bits and its rank above them, so a1 is bit 0 and h8 bit 63 of a mask.
 */
#include "board/bitboard.h"

#include <gtest/gtest.h>

#include "support/engine/board_setup.h"

namespace {

// Squares strictly between a and b found by walking the board, for comparison with the
// branch-free table.
std::uint64_t WalkBetween(int a, int b) {
  const int df = (b & 7) - (a & 7);
  const int dr = (b >> 3) - (a >> 3);
  if (a == b) return 0;
  // Two squares share a line only if one difference is 0 or both have the same size; a1 to b3
  // gives 1 and 2, so nothing lies between.
  if (df != 0 && dr != 0 && df != dr && df != -dr) return 0;
  // The signs give one step towards b: h1 to a8 yields -1 and 1, so the index grows by 7.
  const int stepFile = (df > 0) - (df < 0);
  const int stepRank = (dr > 0) - (dr < 0);
  std::uint64_t squares = 0;
  int file = (a & 7) + stepFile;
  int rank = (a >> 3) + stepRank;
  // Lands on b exactly because the pair is aligned; an unaligned pair would step past it and off
  // the board.
  while (file + 8 * rank != b) {
    squares |= std::uint64_t{1} << (file + 8 * rank);
    file += stepFile;
    rank += stepRank;
  }
  return squares;
}

TEST(BetweenArray, MatchesABoardWalkForAll4096Pairs) {
  int wrong = 0;
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b)
      if (betweenArray[a][b] != WalkBetween(a, b) || inBetween(a, b) != WalkBetween(a, b)) ++wrong;
  EXPECT_EQ(wrong, 0);
}

// Both ends are left out: a1 to h1 gives 0x7E, bits 1 to 6, which are b1 to g1.
TEST(BetweenArray, NamedCases) {
  struct Case {
    const char* a;
    const char* b;
    std::uint64_t between;
  } cases[] = {
      {"a1", "a1", 0},
      {"a1", "b2", 0},
      {"a1", "b3", 0},
      {"a1", "h8", 0x0040201008040200ULL},
      {"a1", "h1", 0x7EULL},
      {"a1", "a8", 0x0001010101010100ULL},
      {"h1", "a8", 0x0002040810204000ULL},
      {"a8", "h1", 0x0002040810204000ULL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(betweenArray[Sq(c.a)][Sq(c.b)], c.between) << c.a << c.b;
    EXPECT_EQ(inBetweenCache(Sq(c.a), Sq(c.b)), c.between) << c.a << c.b;
  }
  EXPECT_TRUE(mayMove(Sq("a1"), Sq("h1"), SquareBB[Sq("a2")]));
  EXPECT_FALSE(mayMove(Sq("a1"), Sq("h1"), SquareBB[Sq("d1")]));
  EXPECT_TRUE(mayMove(Sq("a1"), Sq("h1"), SquareBB[Sq("h1")]));  // the target itself does not block
}

TEST(AttackTables, NamedCases) {
  // Bits 10 and 17, c2 and b3: the two jumps from the corner that stay on the board.
  EXPECT_EQ(KnightAttacks[Sq("a1")], 0x20400ULL);
  EXPECT_EQ(KingAttacks[Sq("a1")], 0x302ULL);
  EXPECT_EQ(KingAttacks[Sq("e1")], 0x3828ULL);
  EXPECT_EQ(WhitePawnAttacks[Sq("a2")], 0x20000ULL);
  EXPECT_EQ(WhitePawnAttacks[Sq("e4")], SquareBB[Sq("d5")] | SquareBB[Sq("f5")]);
  EXPECT_EQ(BlackPawnAttacks[Sq("e4")], SquareBB[Sq("d3")] | SquareBB[Sq("f3")]);
  EXPECT_EQ(BlackPawnAttacks[Sq("h7")], SquareBB[Sq("g6")]);
  // Pawns have no attacks from their last rank: 56 + file is the eighth rank, file alone the
  // first.
  for (unsigned file = 0; file < 8; ++file) {
    EXPECT_EQ(WhitePawnAttacks[56 + file], 0u);
    EXPECT_EQ(BlackPawnAttacks[file], 0u);
  }
  EXPECT_EQ(RookAttacks[Sq("a1")], 0x01010101010101FEULL);
  EXPECT_EQ(BishopAttacks[Sq("a1")], 0x8040201008040200ULL);
  EXPECT_EQ(QueenAttacks[Sq("a1")], RookAttacks[0] | BishopAttacks[0]);
  // A rook sees 14 squares from anywhere on an empty board; the bishop part adds 7 from a1 and 13
  // from d4.
  EXPECT_EQ(GetBitCount(QueenAttacks[Sq("a1")]), 21u);
  EXPECT_EQ(GetBitCount(QueenAttacks[Sq("d4")]), 27u);
  EXPECT_EQ(GetBitCount(KnightAttacks[Sq("d4")]), 8u);
  for (unsigned s = 0; s < 64; ++s) {
    EXPECT_EQ(SquareBB[s], std::uint64_t{1} << s);
    EXPECT_FALSE(QueenAttacks[s] & SquareBB[s]);
    EXPECT_FALSE((KnightAttacks[s] | KingAttacks[s]) & SquareBB[s]);
  }
}

TEST(LineMasks, MatchTheirIndexFunctions) {
  for (unsigned s = 0; s < 64; ++s) {
    EXPECT_TRUE(FileBB[GetFile(s)] & SquareBB[s]);
    EXPECT_TRUE(RankBB[GetRank(s)] & SquareBB[s]);
    EXPECT_TRUE(DiagonalBB[GetDiagonal(s)] & SquareBB[s]) << s;
    EXPECT_TRUE(AntiDiagonalBB[GetAntiDiagonal(s)] & SquareBB[s]) << s;
  }
  // These corners fix both ends of the numbering, 0 to 14, for the 15 lines in each direction.
  EXPECT_EQ(GetDiagonal(Sq("a8")), 0u);
  EXPECT_EQ(GetDiagonal(Sq("h1")), 14u);
  EXPECT_EQ(GetAntiDiagonal(Sq("h8")), 0u);
  EXPECT_EQ(GetAntiDiagonal(Sq("a1")), 14u);
}

TEST(BitPrimitives, LsbPopAndCount) {
  EXPECT_EQ(LSB(1), 0u);
  EXPECT_EQ(LSB(0x8000000000000000ULL), 63u);
  EXPECT_EQ(LSB(0x0000000000100100ULL), 8u);
  // An empty set gives the same defined square in every build.
  EXPECT_EQ(LSB(0), 63u);
  std::uint64_t set = SquareBB[0] | SquareBB[63];
  EXPECT_EQ(LSPpop(set), 0u);
  EXPECT_EQ(LSPpop(set), 63u);
  EXPECT_EQ(set, 0u);
  EXPECT_EQ(GetBitCount(UNIVERCE), 64u);
  EXPECT_EQ(GetBitCount(EMPTY), 0u);
  EXPECT_EQ(GetBitCount(RankBB[4] | RankBB[5] | RankBB[6] | RankBB[7]), 32u);
  EXPECT_EQ(GetBitCount(0x8000000100000001ULL), 3u);
  for (unsigned s = 0; s < 64; ++s) {
    // The shift fills every bit from s up, so a scan from the wrong end would return 63.
    EXPECT_EQ(LSB(SquareBB[s] | (UNIVERCE << s)), s);
  }
}

TEST(BitPrimitives, PortableScanTableIsAPermutationStartingAsPublished) {
  const int start[8] = {0, 47, 1, 56, 48, 27, 2, 60};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(index64[i], start[i]);
  // Each value marks its own bit, so a full set proves that every number from 0 to 63 occurs.
  std::uint64_t seen = 0;
  for (int value : index64) seen |= std::uint64_t{1} << value;
  EXPECT_EQ(seen, UNIVERCE);
}

TEST(PieceBoards, GetAndSetSquares) {
  BitBoardData boards;
  EXPECT_EQ(boards.GetSquare(Sq("e4")), static_cast<unsigned>(NO_PIECE));
  boards.SetSquare(Sq("e4"), WHITE_QUEEN);
  boards.SetSquare(Sq("e5"), BLACK_PAWN);
  EXPECT_EQ(boards.GetSquare(Sq("e4")), static_cast<unsigned>(WHITE_QUEEN));
  EXPECT_EQ(boards.GetSquare(Sq("e5")), static_cast<unsigned>(BLACK_PAWN));
  EXPECT_EQ(boards.GetSquare(Sq("e4"), WHITE), static_cast<unsigned>(WHITE_QUEEN));
  EXPECT_EQ(boards.GetSquare(Sq("e4"), BLACK), static_cast<unsigned>(NO_PIECE));
  boards.SetSquare(Sq("e4"), BLACK_KNIGHT);  // replaces what stood there
  EXPECT_EQ(boards.GetSquare(Sq("e4")), static_cast<unsigned>(BLACK_KNIGHT));
  // The replaced queen must leave its own board too, or e4 would hold two pieces.
  EXPECT_EQ(boards.GetPieceBB(WHITE_QUEEN), 0u);
  boards.SetSquare(Sq("e4"), NO_PIECE);
  EXPECT_EQ(boards.GetAllPieces(), SquareBB[Sq("e5")]);
  EXPECT_TRUE(boards.IsOccupied(Sq("e5"), BLACK));
  EXPECT_FALSE(boards.IsOccupied(Sq("e5"), WHITE));
  EXPECT_EQ(boards.GetEmptySquares(), ~SquareBB[Sq("e5")]);
}

}  // namespace
