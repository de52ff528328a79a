#include "tools/trainer/training_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/engine/board_setup.h"
#include "board/position.h"

namespace {

std::set<int> InputSet(const TrainingSample& sample) {
  return std::set<int>(sample.inputs.begin(), sample.inputs.begin() + sample.inputCount);
}

std::set<int> EngineInputSet(const std::string& fen) {
  const Network::InputLayer layer = FromFen(fen).GetInputLayer();
  std::set<int> inputs;
  for (std::size_t i = 0; i < layer.size(); ++i) {
    if (layer[i] == 256) inputs.insert(static_cast<int>(i));
  }
  return inputs;
}

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(TrainingSampleTest, PlacementGivesTheEngineInputs) {
  struct Case {
    std::string fen;
    std::set<int> inputs;  // empty: only compared with the engine's
  };
  const std::vector<Case> cases = {
      {"8/8/8/8/8/8/8/K6k w - - 0 1", {320 + 0, 704 + 7}},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", {384 + 35, 36, 320 + 4, 704 + 60}},
      {"r3k2r/1P6/8/8/8/8/8/R3K2R w KQkq - 0 1", {576 + 56, 576 + 63, 49, 704 + 60, 192, 192 + 7, 320 + 4}},
      {"7q/8/8/2n5/3B4/8/8/k1K4Q b - - 5 40", {640 + 63, 448 + 34, 128 + 27, 704, 320 + 2, 256 + 7}},
      {StartFen, {}},
      {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9", {}},
  };
  for (const Case& c : cases) {
    const std::optional<TrainingSample> sample = ParseSampleLine(c.fen + " | 12 | 0.5");
    ASSERT_TRUE(sample) << c.fen;
    if (!c.inputs.empty()) {
      EXPECT_EQ(InputSet(*sample), c.inputs) << c.fen;
    }
    EXPECT_EQ(InputSet(*sample), EngineInputSet(c.fen)) << c.fen;
  }
}

TEST(TrainingSampleTest, MirrorSwapsColoursAndFlipsRanks) {
  struct Case {
    std::uint16_t input;
    std::uint16_t mirrored;
  };
  const std::vector<Case> cases = {
      {12, 384 + 52},         // white pawn e2, black pawn e7
      {320, 704 + 56},        // white king a1, black king a8
      {640 + 7, 256 + 63},    // black queen h1, white queen h8
      {192 + 35, 576 + 27},   // white rook d5, black rook d4
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MirrorInput(c.input), c.mirrored) << c.input;
    EXPECT_EQ(MirrorInput(c.mirrored), c.input) << c.mirrored;
  }

  // The mirror of a position is the engine's inputs of the colour-flipped FEN.
  const std::optional<TrainingSample> sample = ParseSampleLine("4k3/8/8/3pP3/8/8/2Q5/4K3 w - d6 0 2 | 250 | 1.0");
  ASSERT_TRUE(sample);
  const TrainingSample mirror = MirrorSample(*sample);
  EXPECT_EQ(InputSet(mirror), EngineInputSet("4k3/2q5/8/8/3Pp3/8/8/4K3 b - - 0 2"));
  EXPECT_EQ(mirror.score, -250);
  EXPECT_EQ(mirror.resultHalves, 0);
  EXPECT_EQ(MirrorSample(mirror), *sample);

  // The starting position is its own mirror.
  const std::optional<TrainingSample> start = ParseSampleLine(std::string(StartFen) + " | 0 | 0.5");
  ASSERT_TRUE(start);
  EXPECT_EQ(start->inputCount, 32);
  EXPECT_EQ(InputSet(MirrorSample(*start)), InputSet(*start));
}

TEST(TrainingSampleTest, LinesAreReadOrRefused) {
  const std::optional<TrainingSample> ok = ParseSampleLine("8/8/8/8/8/8/8/K6k b - - 0 1 |  -37 |0.0\r");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->score, -37);
  EXPECT_EQ(ok->resultHalves, 0);
  EXPECT_EQ(ParseSampleLine("8/8/8/8/8/8/8/K6k w - - 0 1 | 5 | 1.0")->resultHalves, 2);

  const std::vector<std::string> malformed = {
      "8/8/8/8/8/8/K6k w - - 0 1 | 0 | 0.5",           // seven ranks
      "8/8/8/8/8/8/8/8/K6k w - - 0 1 | 0 | 0.5",       // nine ranks
      "8/8/8/8/8/8/8/K7k w - - 0 1 | 0 | 0.5",         // nine squares in a rank
      "8/8/8/8/8/8/8/K5k w - - 0 1 | 0 | 0.5",         // seven squares in a rank
      "8/8/8/8/8/8/8/K5xk w - - 0 1 | 0 | 0.5",        // unknown piece letter
      "8/8/8/8/8/8/8/K6k w - - 0 | 0 | 0.5",           // five fields
      "8/8/8/8/8/8/8/K6k x - - 0 1 | 0 | 0.5",         // side to move
      "8/8/8/8/8/8/8/K6k w - - 0 1 | 12.5 | 0.5",      // score not an integer
      "8/8/8/8/8/8/8/K6k w - - 0 1 | 99999999999 | 0.5",  // score out of range
      "8/8/8/8/8/8/8/K6k w - - 0 1 |  | 0.5",          // no score
      "8/8/8/8/8/8/8/K6k w - - 0 1 | 0 | 1",           // result
      "8/8/8/8/8/8/8/K6k w - - 0 1 | 0 | 0.5 | 3",     // a fourth part
      "8/8/8/8/8/8/8/K6k w - - 0 1 | 0",               // no result
      "pppppppp/pppppppp/pppppppp/pppppppp/pppppppp/8/8/K6k w - - 0 1 | 0 | 0.5",  // 42 pieces
  };
  for (const std::string& line : malformed) EXPECT_FALSE(ParseSampleLine(line)) << line;
}

}  // namespace
