/*
 * Tests the board layer under the prober: slider attacks, move generation, making moves, check and
 * legality, and material keys. Positions are built from FEN strings, and results are compared with
 * hand-worked values or, for sliders, with a slow ray walk. Squares run from a1 = 0 to h8 = 63, so
 * the file is sq % 8 and the rank sq / 8. The fixture fills the attack tables once, before the
 * first test.
 */
#include "tablebase/probe_position.h"

#include <gtest/gtest.h>

#include <vector>

#include "tb_test_support.h"

namespace {

using namespace tablebase;

constexpr std::uint64_t Bit(int sq) { return std::uint64_t{1} << sq; }

class ProbePosition : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { init_attack_tables(); }
};

// Expects four directions as file and rank steps. Each ray starts one step away from sq, so sq
// itself is not in the result, and it ends on the first occupied square, which is included: a rook
// on a1 with a piece on a3 gets a2 and a3 going up.
std::uint64_t WalkRays(int sq, std::uint64_t occ, const int (*dirs)[2]) {
  std::uint64_t b = 0;
  for (int d = 0; d < 4; d++) {
    int f = sq % 8 + dirs[d][0], r = sq / 8 + dirs[d][1];
    for (; f >= 0 && f < 8 && r >= 0 && r < 8; f += dirs[d][0], r += dirs[d][1]) {
      b |= Bit(r * 8 + f);
      if (occ & Bit(r * 8 + f)) break;
    }
  }
  return b;
}

TEST_F(ProbePosition, SliderLookupsMatchRayWalks) {
  constexpr int rook[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  constexpr int bishop[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
  std::uint64_t seed = 7;
  for (int n = 0; n < 2000; n++) {
    // Sparse and dense boards alike.
    std::uint64_t occ = tbtest::NextRandom(seed);
    // Combining three random words leaves each bit set with a chance of one in eight, about 8
    // pieces instead of 32.
    if (n % 3 == 0) occ &= tbtest::NextRandom(seed) & tbtest::NextRandom(seed);
    for (int sq = 0; sq < 64; sq++) {
      // The slider's own square is cleared, so both sides see only the other pieces.
      const std::uint64_t o = occ & ~Bit(sq);
      ASSERT_EQ(tb_rook_attacks(unsigned(sq), o), WalkRays(sq, o, rook)) << "square " << sq << " occupancy " << occ;
      ASSERT_EQ(tb_bishop_attacks(unsigned(sq), o), WalkRays(sq, o, bishop)) << "square " << sq << " occupancy " << occ;
    }
  }
}

// Keeps the generator's order, which the tests below compare exactly. Legality is not tested here.
std::vector<ProbeMove> MovesFrom(const Pos& pos, bool capturesOnly, int from) {
  ProbeMove moves[MAX_MOVES];
  const ProbeMove* end = capturesOnly ? gen_captures(&pos, moves) : gen_moves(&pos, moves);
  std::vector<ProbeMove> out;
  for (const ProbeMove* m = moves; m < end; m++)
    if (int(move_from(*m)) == from) out.push_back(*m);
  return out;
}

// The target takes the low six bits, the origin the next six and the promotion piece the bits from
// 12 up: e2 to e4 is 12 * 64 + 28 = 796.
ProbeMove Move(int from, int to, int promotes = 0) { return ProbeMove(promotes << 12 | from << 6 | to); }

TEST_F(ProbePosition, PromotionsComeInQueenKnightRookBishopOrderPerTarget) {
  Pos pos;
  ASSERT_TRUE(tbtest::PosFromFen("3r1n2/4P3/8/8/8/8/8/K6k w - - 0 1", pos));
  const int e7 = 52, d8 = 59, e8 = 60, f8 = 61;
  std::vector<ProbeMove> expected;
  for (int to : {d8, e8, f8})
    for (int p : {PROMOTES_QUEEN, PROMOTES_KNIGHT, PROMOTES_ROOK, PROMOTES_BISHOP}) expected.push_back(Move(e7, to, p));
  EXPECT_EQ(MovesFrom(pos, false, e7), expected);
  std::vector<ProbeMove> captures = expected;
  // Entries 4 to 7 are the four promotions on e8. That push takes nothing, so the capture
  // generator must leave it out.
  captures.erase(captures.begin() + 4, captures.begin() + 8);
  EXPECT_EQ(MovesFrom(pos, true, e7), captures);
}

TEST_F(ProbePosition, EnPassantCaptureComesFirstInBothGenerators) {
  Pos pos;
  ASSERT_TRUE(tbtest::PosFromFen("7k/8/8/3pPp2/8/8/8/K7 w - d6 0 1", pos));
  const int e5 = 36, d6 = 43, e6 = 44;
  EXPECT_EQ(MovesFrom(pos, false, e5), (std::vector<ProbeMove>{Move(e5, d6), Move(e5, e6)}));
  // The target d6 is empty, yet the move has to appear among the captures.
  EXPECT_EQ(MovesFrom(pos, true, e5), (std::vector<ProbeMove>{Move(e5, d6)}));
}

TEST_F(ProbePosition, DoMoveKeepsBoardsCountersAndLegality) {
  struct Case {
    const char* fen;
    ProbeMove move;
    bool legal;
    int ep;      // expected en passant square after the move
    int rule50;  // expected counter
    const char* after;  // expected board (FEN) or nullptr
  };
  // An ep of 0 means none. In the first case e2-e4 lands beside the pawn on d4, so ep is e3 = 20;
  // without that pawn it stays 0. The counter goes from 7 to 8 on a quiet rook move and to 0 on a
  // capture or pawn move.
  const Case cases[] = {
      // a double push sets ep only when an enemy pawn stands beside its target
      {"7k/8/8/8/3p4/8/4P3/K7 w - - 7 1", Move(12, 28), true, 20, 0, nullptr},
      {"7k/8/8/8/8/8/4P3/K7 w - - 7 1", Move(12, 28), true, 0, 0, nullptr},
      {"k7/5p2/8/6P1/8/8/8/7K b - - 3 1", Move(53, 37), true, 45, 0, nullptr},
      // quiet piece move counts, a capture resets
      {"7k/8/8/8/8/8/8/KR6 w - - 7 1", Move(1, 9), true, 0, 8, nullptr},
      {"7k/8/8/8/8/8/1n6/KR6 w - - 7 1", Move(1, 9), true, 0, 0, "7k/8/8/8/8/8/1R6/K7 b - - 0 1"},
      // en passant removes the passed pawn; promotion changes the piece
      {"7k/8/8/3pP3/8/8/8/K7 w - d6 9 1", Move(36, 43), true, 0, 0, "7k/8/3P4/8/8/8/8/K7 b - - 0 1"},
      {"7k/4P3/8/8/8/8/8/K7 w - - 9 1", Move(52, 60, PROMOTES_ROOK), true, 0, 0, "4R2k/8/8/8/8/8/8/K7 b - - 0 1"},
      // a pinned piece and a king stepping next to the other king
      {"7k/8/8/8/8/8/r1R4K/8 w - - 0 1", Move(10, 18), false, 0, 1, nullptr},
      {"8/8/8/8/8/5k2/8/7K w - - 0 1", Move(7, 14), false, 0, 1, nullptr},
  };
  for (const Case& c : cases) {
    Pos src, dst;
    ASSERT_TRUE(tbtest::PosFromFen(c.fen, src)) << c.fen;
    // The checks below also run for illegal moves, so do_move must fill in ep, rule50 and turn
    // even when it returns false.
    EXPECT_EQ(do_move(&dst, &src, c.move), c.legal) << c.fen;
    EXPECT_EQ(dst.ep, c.ep) << c.fen;
    EXPECT_EQ(dst.rule50, c.rule50) << c.fen;
    EXPECT_EQ(dst.turn, !src.turn) << c.fen;
    if (c.after) {
      Pos want;
      ASSERT_TRUE(tbtest::PosFromFen(c.after, want));
      // Only the piece boards are compared with the expected FEN; its side to move and counters
      // play no part.
      const std::uint64_t got[8] = {dst.white, dst.black, dst.kings, dst.queens, dst.rooks, dst.bishops, dst.knights, dst.pawns};
      const std::uint64_t exp[8] = {want.white, want.black, want.kings, want.queens, want.rooks, want.bishops, want.knights, want.pawns};
      for (int i = 0; i < 8; i++) EXPECT_EQ(got[i], exp[i]) << c.fen << " board " << i;
    }
  }
}

TEST_F(ProbePosition, CheckIgnoresTheEnemyKingLegalityDoesNot) {
  Pos pos;
  ASSERT_TRUE(tbtest::PosFromFen("8/8/8/8/8/8/6k1/7K w - - 0 1", pos));
  EXPECT_FALSE(is_check(&pos));
  EXPECT_FALSE(is_legal(&pos));
  ASSERT_TRUE(tbtest::PosFromFen("8/8/8/8/8/5n2/8/7K w - - 0 1", pos));
  EXPECT_FALSE(is_legal(&pos));  // no black king
  ASSERT_TRUE(tbtest::PosFromFen("k7/8/8/8/8/6n1/8/7K w - - 0 1", pos));
  EXPECT_TRUE(is_check(&pos));
  // Being in check is legal for the side to move; the knight on g3 attacks h1, but nothing attacks
  // the black king.
  EXPECT_TRUE(is_legal(&pos));
}

TEST_F(ProbePosition, MaterialKeyCountsNoKingsAndMirrorsColours) {
  Pos bare, pos, swapped;
  ASSERT_TRUE(tbtest::PosFromFen("8/8/8/3k4/8/8/8/K7 w - - 0 1", bare));
  EXPECT_EQ(calc_key(&bare, false), 0u);
  ASSERT_TRUE(tbtest::PosFromFen("8/8/1r6/3k4/8/4P3/8/K2Q4 w - - 0 1", pos));
  ASSERT_TRUE(tbtest::PosFromFen("8/8/1R6/3K4/8/4p3/8/k2q4 b - - 0 1", swapped));
  // Passing true exchanges the colours. The two positions also differ in the side to move, which
  // must not affect the key.
  EXPECT_EQ(calc_key(&swapped, false), calc_key(&pos, true));
  EXPECT_EQ(calc_key(&pos, false), calc_key(&swapped, true));
  EXPECT_NE(calc_key(&pos, false), calc_key(&pos, true));
  // The key is a sum of one factor per piece, indexed by colour and then type: white queen, white
  // pawn and black rook here.
  EXPECT_EQ(calc_key(&pos, false), material_key_factors[0][0] + material_key_factors[0][4] + material_key_factors[1][1]);
}

}  // namespace
