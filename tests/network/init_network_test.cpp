/*
 * Tests how InitNetwork turns a weights text into a Network, from the synthetic generator, the
 * embedded text and deliberately broken texts. A valid text has 132 lines: two count lines, 128
 * neuron lines of 768 weights and a bias, the OutputLayer line, and one line of 128 output weights
 * and a bias. The hidden weights are held in two layouts that must agree, in blocks that networks
 * can share. One test also plays random games to measure how close the embedded weights come to
 * the 16-bit limit.
 */
#include "network/init_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/move_generation.h"
#include "board/move_list.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "support/synthetic_network_text.h"
#include "network/weights_text.h"
#include "support/test_data.h"

namespace {

// Loading does not know a board, so the accumulators must be zero and the saved stack empty. A
// caller has to run RecalculateIncremental before the first evaluation.
void ExpectFreshState(const Network& net) {
  for (const std::int16_t value : net.Hidden.Accumulator) ASSERT_EQ(value, 0);
  for (const auto& saved : net.SavedAccumulators) {
    for (const std::int16_t value : saved) ASSERT_EQ(value, 0);
  }
  EXPECT_EQ(net.IncrementalDepth, 0u);
}

// The same weight is stored by neuron and by input. Code that adds one input to all neurons reads
// the transposed block, so a difference here would make incremental and full sums disagree.
void ExpectTransposedMatchesNeurons(const Network& net) {
  for (std::size_t i = 0; i < Network::InputCount; ++i) {
    for (std::size_t k = 0; k < Network::HiddenCount; ++k) {
      ASSERT_EQ((*net.Hidden.TransposedWeights)[i][k], (*net.Hidden.Neurons)[k].Weights[i]) << i << "," << k;
    }
  }
}

// Reading stops at the first word that is not a number, so callers check the size before they
// index the result.
std::vector<std::int32_t> NumbersOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::int32_t> numbers;
  for (std::int32_t n; in >> n;) numbers.push_back(n);
  return numbers;
}

}  // namespace

TEST(InitNetwork, ReadsASyntheticTextIntoBothLayouts) {
  const Network net = InitNetwork(synthetic::Text());
  for (std::size_t k = 0; k < Network::HiddenCount; ++k) {
    const Neuron<768>& neuron = (*net.Hidden.Neurons)[k];
    for (std::size_t i = 0; i < Network::InputCount; ++i) {
      ASSERT_EQ(neuron.Weights[i], synthetic::HiddenWeight(k, i)) << k << "," << i;
    }
    ASSERT_EQ(neuron.Bias, synthetic::HiddenBias(k)) << k;
  }
  ExpectTransposedMatchesNeurons(net);
  for (std::size_t j = 0; j < Network::HiddenCount; ++j) EXPECT_EQ(net.OutputNeuron.Weights[j], synthetic::OutputWeight(j));
  EXPECT_EQ(net.OutputNeuron.Bias, synthetic::kOutputBias);
  ExpectFreshState(net);
}

TEST(InitNetwork, KeepsTheLow16BitsOfEveryWord) {
  struct Case {
    const char* word;
    std::int16_t value;
  };
  // Words are reduced modulo 2^16, not clamped: 32768 - 65536 = -32768, and -32769 + 65536 =
  // 32767. The last word does not fit in 64 bits either, so a conversion that saturates would end
  // in -1 instead of 0.
  const Case cases[] = {{"-32768", -32768}, {"32767", 32767}, {"32768", -32768}, {"65537", 1},
                        {"-32769", 32767},  {"0", 0},         {"-0", 0},         {"+12", 12},
                        {"100000000000000000000", 0}};  // 10^20 is a multiple of 2^16
  std::vector<std::string> text = synthetic::Text();
  std::string line;
  // The line is filled up with zeros to 128 weights and a bias, because any other count is
  // rejected.
  for (std::size_t j = 0; j < 129; ++j) {
    if (j) line += ' ';
    line += j < std::size(cases) ? cases[j].word : "0";
  }
  text.back() = line;
  const Network net = InitNetwork(text);
  for (std::size_t j = 0; j < std::size(cases); ++j) EXPECT_EQ(net.OutputNeuron.Weights[j], cases[j].value) << cases[j].word;
}

TEST(InitNetwork, EmbeddedTextIsTheSourceFileEndingWithAnEmptyString) {
  std::ifstream file(RepositoryPath("src/network/weights.txt"));
  ASSERT_TRUE(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 132u);
  ASSERT_EQ(WeightsTXTLines, 132u);
  for (std::size_t n = 0; n < lines.size(); ++n) ASSERT_EQ(lines[n], WeightsTXT[n]) << "line " << n + 1;
  // The array has one element more than WeightsTXTLines counts.
  EXPECT_STREQ(WeightsTXT[WeightsTXTLines], "");

  EXPECT_EQ(lines[0], "InputNeurons 768");
  EXPECT_EQ(lines[1], "HiddenLayerNeurons 128");
  EXPECT_EQ(lines[130], "OutputLayer");

  const Network net = InitNetwork();
  for (std::size_t k = 0; k < Network::HiddenCount; ++k) {
    // The neuron lines follow the two count lines, so neuron k is on line index 2 + k.
    const std::vector<std::int32_t> numbers = NumbersOf(lines[2 + k]);
    ASSERT_EQ(numbers.size(), 769u);
    const Neuron<768>& neuron = (*net.Hidden.Neurons)[k];
    // The file's numbers are compared without reduction, so this also fails if a weight in the
    // file does not fit in 16 bits.
    for (std::size_t i = 0; i < 768; ++i) ASSERT_EQ(neuron.Weights[i], numbers[i]);
    ASSERT_EQ(neuron.Bias, numbers[768]) << "neuron " << k;
  }
  ExpectTransposedMatchesNeurons(net);
  const std::vector<std::int32_t> output = NumbersOf(lines[131]);
  ASSERT_EQ(output.size(), 129u);
  for (std::size_t j = 0; j < 128; ++j) EXPECT_EQ(net.OutputNeuron.Weights[j], output[j]);
  EXPECT_EQ(net.OutputNeuron.Bias, output[128]);
  ExpectFreshState(net);
}

// The accumulators are 16-bit and wrap silently, so the embedded network must
// keep them well inside that range on every position a game can reach. Random
// play from the opening book stands in for games: it reaches stranger material
// balances than real play does.
TEST(InitNetwork, EmbeddedNetworkKeepsAccumulatorsInsideTheirRangeInPlay) {
  ZobristInit();
  BBInit();
  const Network net = InitNetwork();
  std::ifstream book(TestDataPath("openings.epd"));
  ASSERT_TRUE(book) << "no openings.epd under " << TestDataDir();
  // The fixed seed makes every run play the same games.
  std::mt19937_64 random(2026);
  Position position;
  std::int64_t largest = 0;
  std::size_t positions = 0;
  for (std::string fen; std::getline(book, fen);) {
    if (fen.empty() || !position.InitialiseFromFen(fen)) continue;
    for (int ply = 0; ply < 60; ++ply) {
      const Network::InputLayer inputs = position.GetInputLayer();
      // The sums are 64-bit so that a value outside the 16-bit range is measured instead of
      // wrapping back into it.
      std::array<std::int64_t, Network::HiddenCount> sums;
      for (std::size_t k = 0; k < Network::HiddenCount; ++k) sums[k] = (*net.Hidden.Neurons)[k].Bias;
      for (std::size_t i = 0; i < Network::InputCount; ++i) {
        if (!inputs[i]) continue;
        for (std::size_t k = 0; k < Network::HiddenCount; ++k) sums[k] += (*net.Hidden.TransposedWeights)[i][k];
      }
      for (const std::int64_t sum : sums) largest = std::max(largest, sum < 0 ? -sum : sum);
      ++positions;
      MoveList moves;
      LegalMoves(position, moves);
      // Checkmate or stalemate ends the game; without the break, the modulo below would divide by
      // zero.
      if (moves.size() == 0) break;
      position.ApplyMove(moves[random() % moves.size()]);
    }
  }
  // Guards against a nearly empty book, with which the range check would prove little. At no more
  // than 60 positions a game, it takes at least 167 openings to pass.
  EXPECT_GT(positions, 10000u);
  // The bound leaves a margin of 2767 below the 16-bit maximum of 32767.
  EXPECT_LT(largest, 30000) << "over " << positions << " positions";
}

// Copying a Network copies the pointers to its weight blocks and not the weights, so a write
// through one network would change all that share the block. A text passed in gets blocks of its
// own.
TEST(InitNetwork, EveryNetworkOfTheEmbeddedTextSharesOneSetOfBlocks) {
  const Network first = InitNetwork();
  const Network second = InitNetwork();
  const Network copy = first;
  EXPECT_EQ(first.Hidden.Neurons.get(), second.Hidden.Neurons.get());
  EXPECT_EQ(first.Hidden.TransposedWeights.get(), second.Hidden.TransposedWeights.get());
  EXPECT_EQ(copy.Hidden.Neurons.get(), first.Hidden.Neurons.get());
  EXPECT_EQ(copy.Hidden.TransposedWeights.get(), first.Hidden.TransposedWeights.get());

  const Network other = InitNetwork(synthetic::Text());
  EXPECT_NE(other.Hidden.Neurons.get(), first.Hidden.Neurons.get());
  EXPECT_NE(other.Hidden.TransposedWeights.get(), first.Hidden.TransposedWeights.get());
}

TEST(InitNetwork, AnEmptyLineEndsTheText) {
  std::vector<std::string> text = synthetic::Text();
  text.push_back("");
  text.push_back("OutputLayer");  // would be a second output layer if it were read
  const Network net = InitNetwork(text);
  EXPECT_EQ(net.OutputNeuron.Bias, synthetic::kOutputBias);
}

TEST(InitNetworkDeathTest, StopsWithAMessageOnABrokenText) {
  // The threadsafe style runs the test binary again for each death test instead of continuing in a
  // forked copy of the process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    std::size_t line;  // 0-based line to replace; SIZE_MAX: cut the text at `cut`
    const char* replacement;
    std::size_t cut;
    const char* message;
  };
  const std::string good = synthetic::Text()[2];
  const std::string shortLine = good.substr(0, good.rfind(' '));      // 768 numbers
  const std::string longLine = good + " 5";                             // 770 numbers
  // Only the last word is replaced, so the count stays at 769 and the word itself is the one thing
  // wrong.
  const std::string badWord = good.substr(0, good.rfind(' ')) + " 1x";  // last word no number
  // The sign and 128 zeros make 129 words, which again leaves the count correct.
  std::string loneSign = "-";
  for (int j = 0; j < 128; ++j) loneSign += " 0";
  const Case cases[] = {
      {"input count", 0, "InputNeurons 767", 0, "line 1: the input count must be 768"},
      {"input count word", 0, "InputNeurons many", 0, "line 1: \"many\" is not a count"},
      {"hidden count", 1, "HiddenLayerNeurons 127", 0, "line 2: the hidden neuron count must be 128"},
      {"hidden count missing", 1, "HiddenLayerNeurons", 0, "line 2: \"HiddenLayerNeurons\" without a count"},
      {"no input line", 0, "Nothing 768", 0, "line 2: HiddenLayerNeurons out of place"},
      {"neuron line short", 9, shortLine.c_str(), 0, "line 10: holds 768 numbers, expected 769"},
      {"neuron line long", 129, longLine.c_str(), 0, "line 130: holds 770 numbers, expected 769"},
      {"not a number", 5, badWord.c_str(), 0, "line 6: \"1x\" is not a number"},
      {"lone sign", 131, loneSign.c_str(), 0, "line 132: \"-\" is not a number"},
      {"output line short", 131, "1 2 3", 0, "line 132: holds 3 numbers, expected 129"},
      {"no output line", 130, "Output", 0, "line 132: numbers outside a layer"},
      {"ends in hidden layer", SIZE_MAX, "", 100, "line 2: the text ends inside the hidden layer"},
      {"ends before output", SIZE_MAX, "", 131, "line 131: the text ends before the output weights"},
      {"no output layer", SIZE_MAX, "", 130, "has no OutputLayer line"},
      {"empty text", SIZE_MAX, "", 0, "has no InputNeurons line"},
  };
  for (const Case& c : cases) {
    // Each case damages a new copy, so no error carries over to the next.
    std::vector<std::string> text = synthetic::Text();
    if (c.line == SIZE_MAX) {
      text.resize(c.cut);
    } else {
      text[c.line] = c.replacement;
    }
    // InitNetwork runs in a child process, so its exit does not stop the loop. The expected text
    // is used as a regular expression on what the child writes to stderr.
    EXPECT_DEATH(InitNetwork(text), std::string("Network error: network text ") + c.message)
        << c.name;
  }
}
