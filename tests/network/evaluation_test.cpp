/*
 * Tests how EvaluatePositionNet turns the network's output into a score and keeps it in an
 * EvalCacheTable. The score is the output's low 16 bits plus 10 with White to move or minus 10
 * with Black to move; it is stored in that form and limited to 4000 either way only when returned.
 * Most expected numbers come from networks that give a chosen output on every board, while the
 * material test uses the embedded weights and accepts ranges.
 */
#include "network/evaluation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "board/bitboard.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "network/init_network.h"
#include "support/synthetic_network_text.h"

namespace {

// A network that ignores the board: every hidden weight is 0, neuron j holds its
// bias accumulators[j].first and carries output weight accumulators[j].second.
Network BoardBlindNetwork(const std::vector<std::pair<std::int32_t, std::int32_t>>& neurons) {
  // Neurons past the end of the list get bias 0 and output weight 0, so the output sum is just the
  // listed products added up.
  return InitNetwork(synthetic::Text(
      [](std::size_t, std::size_t) { return 0; },
      [&](std::size_t k) { return k < neurons.size() ? neurons[k].first : 0; },
      [&](std::size_t j) { return j < neurons.size() ? neurons[j].second : 0; }, 0));
}

// Output `level` for level > 0 and level + 1 for level < 0: four neurons add
// |level| x 16384 each, and the divisions truncate toward zero.
Network ConstantNetwork(std::int32_t level) {
  // The sign goes into the output weight because a negative accumulator would be cut to 0 by the
  // ReLU. Level 300 sums to 300 x 65536 and comes out as 300; level -300 gives -76799 after the
  // first division and -299 after the second.
  const std::int32_t size = level < 0 ? -level : level;
  const std::int32_t weight = level < 0 ? -16384 : 16384;
  return BoardBlindNetwork({{size, weight}, {size, weight}, {size, weight}, {size, weight}});
}

// The Zobrist and bitboard tables are set up once, before the first test builds a Position.
// GoogleTest creates a new fixture object for each test, so every test starts with its own table.
class EvaluatePositionNetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ZobristInit();
    BBInit();
  }

  static void UseNetwork(Position& position, const Network& network) {
    position.Net = network;
    // A network from InitNetwork arrives with zeroed accumulators, so they must be rebuilt from
    // the board before anything is evaluated.
    position.Net.RecalculateIncremental(position.GetInputLayer());
  }
  static void UseConstantNetwork(Position& position, std::int32_t level) { UseNetwork(position, ConstantNetwork(level)); }

  EvalCacheTable table;
};

}  // namespace

TEST_F(EvaluatePositionNetTest, SecondEvaluationIsAHitWithTheSameScore) {
  Position position;
  const std::int32_t first = EvaluatePositionNet(position, table);
  std::int32_t stored = 0;
  ASSERT_TRUE(table.GetEntry(position.GetZobristKey(), stored));
  // The 10 is the bonus for White, who is to move in a default Position.
  EXPECT_EQ(stored, position.GetEvaluation() + 10);
  EXPECT_EQ(EvaluatePositionNet(position, table), first);

  // The score comes from the table on a hit: a planted entry is returned as it is.
  table.AddEntry(position.GetZobristKey(), 1234);
  EXPECT_EQ(EvaluatePositionNet(position, table), 1234);
}

TEST_F(EvaluatePositionNetTest, AKeySharingTheLow16BitsReplacesTheEntry) {
  Position position;
  UseConstantNetwork(position, 300);
  const std::uint64_t key = position.GetZobristKey();
  // Only the top 16 bits change, so both keys lead to the same slot and the stored key has to tell
  // them apart.
  const std::uint64_t rival = key ^ 0xABCD000000000000ull;  // same index, other key
  EXPECT_EQ(EvaluatePositionNet(position, table), 310);

  table.AddEntry(rival, -77);
  std::int32_t score = 0;
  EXPECT_FALSE(table.GetEntry(key, score));
  EXPECT_EQ(EvaluatePositionNet(position, table), 310) << "computed afresh";
  EXPECT_FALSE(table.GetEntry(rival, score)) << "and stored again over the rival";
  ASSERT_TRUE(table.GetEntry(key, score));
  EXPECT_EQ(score, 310);
}

TEST_F(EvaluatePositionNetTest, ScoresAreStoredUnboundedAndReturnedWithin4000) {
  struct Case {
    std::int32_t level;  // the constant network's parameter
    bool whiteToMove;
    std::int32_t stored;
    std::int32_t returned;
  };
  // The stored value already includes the side to move: level -4501 outputs -4500, and Black's 10
  // makes it -4510. The limit comes after that bonus, as 4001 with Black to move shows: it returns
  // 3991, where limiting first would give 3990.
  const Case cases[] = {
      {4990, true, 5000, 4000},     {-4501, false, -4510, -4000}, {-4491, true, -4480, -4000},
      {3990, true, 4000, 4000},     {-3990, false, -3999, -3999}, {4001, false, 3991, 3991},
      {-4011, true, -4000, -4000},
  };
  for (const Case& c : cases) {
    Position position;
    ASSERT_TRUE(position.InitialiseFromFen(std::string_view(c.whiteToMove ? "4k3/8/8/8/8/8/8/4K3 w - - 0 1"
                                                                          : "4k3/8/8/8/8/8/8/4K3 b - - 0 1")));
    UseConstantNetwork(position, c.level);
    // The cases use just two positions, and the key does not depend on the network, so a shared
    // table would return the score of an earlier case.
    EvalCacheTable fresh;
    EXPECT_EQ(EvaluatePositionNet(position, fresh), c.returned) << c.level << " miss";
    std::int32_t stored = 0;
    ASSERT_TRUE(fresh.GetEntry(position.GetZobristKey(), stored));
    EXPECT_EQ(stored, c.stored) << c.level;
    EXPECT_EQ(EvaluatePositionNet(position, fresh), c.returned) << c.level << " hit";
  }
}

// The largest output there is: the sum 2^31 - 128 rounds up to 2^31 / 65536 =
// 32768, whose low 16 bits read -32768.
TEST_F(EvaluatePositionNetTest, TheOutputKeepsItsLow16Bits) {
  Position position;
  UseNetwork(position,
             BoardBlindNetwork({{32767, 16384}, {32767, 16384}, {32767, 16384}, {32767, 16384}, {2, 32704}}));
  EXPECT_EQ(position.Net.QuickEval(), 32768);
  EXPECT_EQ(position.GetEvaluation(), -32768);
  // The wrap happens before the bonus and the limit: -32768 + 10 = -32758 is stored, and the
  // largest output ends up as the lowest score.
  EXPECT_EQ(EvaluatePositionNet(position, table), -4000);
  std::int32_t stored = 0;
  ASSERT_TRUE(table.GetEntry(position.GetZobristKey(), stored));
  EXPECT_EQ(stored, -32758);
}

TEST_F(EvaluatePositionNetTest, TheSideToMoveIsWorthTwentyPoints) {
  const char* boards[] = {
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R",
      "4k3/8/8/8/8/8/8/4K2R",
  };
  for (const char* board : boards) {
    Position white;
    Position black;
    ASSERT_TRUE(white.InitialiseFromFen(std::string(board) + " w - - 0 1"));
    ASSERT_TRUE(black.InitialiseFromFen(std::string(board) + " b - - 0 1"));
    // Both positions go through the same table, so with equal keys the second lookup would return
    // White's score.
    ASSERT_NE(white.GetZobristKey(), black.GetZobristKey());
    EXPECT_EQ(white.GetEvaluation(), black.GetEvaluation()) << board;
    // The network output is the same for both sides to move, which leaves +10 against -10. The
    // difference stays 20 only while neither score reaches the 4000 limit.
    EXPECT_EQ(EvaluatePositionNet(white, table) - EvaluatePositionNet(black, table), 20) << board;
  }
}

TEST_F(EvaluatePositionNetTest, TheEmbeddedNetworkCountsMaterial) {
  struct Case {
    const char* fen;
    std::int32_t low;
    std::int32_t high;
  };
  // Scores are from White's point of view whoever is to move: with Black to move, White's missing
  // knight or rook still gives a negative score.
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", -40, 80},
      {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 600, 4000},    // a queen up
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/R1BQKBNR b KQkq - 0 1", -800, -150},  // a knight down
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 200, 4000},                             // a rook up
      {"r3k3/8/8/8/8/8/8/4K3 b - - 0 1", -4000, -200},                           // a rook down
  };
  for (const Case& c : cases) {
    Position position;
    ASSERT_TRUE(position.InitialiseFromFen(std::string_view(c.fen)));
    const std::int32_t score = EvaluatePositionNet(position, table);
    EXPECT_GE(score, c.low) << c.fen;
    EXPECT_LE(score, c.high) << c.fen;
  }
}
