/*
 * Quantises float networks to integers and checks the result against the float evaluation, the
 * text form and the engine's own network code. Samples come from MaterialSamples, Quantise turns
 * the weights into integers, NetworkTextLines writes them out and InitNetwork loads those lines,
 * so the scores compared are the ones the engine gets from the text. Score differences are in
 * centipawns.
 */
#include "tools/trainer/quantise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "network/init_network.h"
#include "network/network.h"
#include "tools/trainer/float_network.h"
#include "tools/trainer/network_check.h"
#include "tools/trainer/quantised_network.h"
#include "trainer_test_support.h"

namespace {

// The copy lets one const network serve all the samples. An active input is 256 and the rest stay
// 0 from the value initialisation. QuickEval takes no inputs, so RecalculateIncremental has to run
// first.
std::int32_t EngineScore(const Network& engine, const TrainingSample& sample) {
  Network network = engine;
  Network::InputLayer inputs{};
  for (std::size_t i = 0; i < sample.inputCount; ++i) inputs[sample.inputs[i]] = 256;
  network.RecalculateIncremental(inputs);
  return network.QuickEval();
}

// An optional "-" and digits, without a plus sign, a leading zero or "-0".
bool IsPlainNumber(const std::string& word) {
  // Index of the first digit. An empty word and a lone "-" both have it at their end and are
  // refused. For "-0" the digit found is '0' while the word is not "0", so that is refused too.
  const std::size_t digits = word.starts_with('-') ? 1 : 0;
  if (digits == word.size() || word.find_first_not_of("0123456789", digits) != std::string::npos) return false;
  return word[digits] != '0' || word == "0";
}

Network EngineNetwork(const QuantisedNetwork& network) {
  const std::vector<std::string> lines = NetworkTextLines(network);
  return InitNetwork(std::span<const std::string>(lines));
}

// The engine's two truncating divisions round a negative output up by as much
// as 1.5 centipawns (a positive one by at most 0.5); the rest is quantisation.
constexpr double Tolerance = 2.5;

TEST(QuantiseTest, TextFollowsTheGrammarAndScoresLikeTheFloatNetwork) {
  WorkerPool pool(2);
  const std::vector<TrainingSample> samples = MaterialSamples(150, 7);
  FloatNetwork network = RandomNetwork(11);
  network.OutputBias() = -0.05f;
  const Quantisation quantisation = Quantise(network, samples, true, pool);
  EXPECT_EQ(quantisation.report.clampedWeights, 0u);
  EXPECT_LE(quantisation.report.largestAccumulator, DefaultAccumulatorLimit);
  EXPECT_GT(quantisation.report.largestAccumulator, 0.95 * DefaultAccumulatorLimit);  // the scales are used up

  const std::vector<std::string> lines = NetworkTextLines(quantisation.network);
  ASSERT_EQ(lines.size(), 132u);
  EXPECT_EQ(lines[0], "InputNeurons 768");
  EXPECT_EQ(lines[1], "HiddenLayerNeurons 128");
  EXPECT_EQ(lines[130], "OutputLayer");
  for (std::size_t l = 2; l < 132; ++l) {
    if (l == 130) continue;
    std::size_t words = 0;
    std::size_t start = 0;
    while (true) {
      // At the last word blank is npos, and substr cuts the oversized length at the line's end.
      // Two blanks in a row or one at the end give an empty word, which IsPlainNumber refuses, so
      // words are separated by exactly one blank.
      const std::size_t blank = lines[l].find(' ', start);
      const std::string word = lines[l].substr(start, blank - start);
      ASSERT_TRUE(IsPlainNumber(word)) << "line " << l + 1 << ": \"" << word << "\"";
      ++words;
      if (blank == std::string::npos) break;
      start = blank + 1;
    }
    // One bias goes with each group of weights: 768 + 1 words for a hidden neuron, 128 + 1 for the
    // output.
    EXPECT_EQ(words, l == 131 ? 129u : 769u) << "line " << l + 1;
  }
  const NetworkTextRead read = ParseNetworkText(lines);
  ASSERT_TRUE(read.network) << read.error;
  EXPECT_EQ(*read.network, quantisation.network);

  const Network engine = InitNetwork(std::span<const std::string>(lines));
  double differenceSum = 0;
  for (const TrainingSample& sample : samples) {
    const double difference = std::fabs(EngineScore(engine, sample) - EvaluateCentipawns(network, sample));
    EXPECT_LT(difference, Tolerance);
    differenceSum += difference;
  }
  // A single sample may be off by up to the tolerance, but the mean has to be lower, so a shift
  // common to all the scores shows up here.
  EXPECT_LT(differenceSum / samples.size(), 1.5);

  const EngineCheck check = CheckAgainstEngine(lines, network, samples, true, 100, pool);
  EXPECT_TRUE(check.Passed());
  EXPECT_EQ(check.positions, 100u);
  EXPECT_GT(check.signAgreement, 0.95);
}

// Neuron 0 contributes so much that its output weight only fits 16 bits at a
// scale beyond the accumulator margin; neuron 1 is ordinary; neuron 2 is never active.
TEST(QuantiseTest, LimitsHoldWhenAnOutputWeightSetsTheScale) {
  WorkerPool pool(1);
  const std::vector<TrainingSample> samples = MaterialSamples(120, 3);
  FloatNetwork network;
  for (std::size_t i = 0; i < FloatNetwork::InputCount; ++i) {
    network.HiddenWeight(i, 0) = 0.5f;  // half the piece count: at most 11
    // Inputs below 384 are white pieces: each raises neuron 1 by 0.02, and each black piece lowers
    // it by 0.01.
    network.HiddenWeight(i, 1) = i < 384 ? 0.02f : -0.01f;
    network.HiddenWeight(i, 2) = 0.01f;
  }
  network.HiddenBiases()[2] = -1.0f;  // at most 22 pieces: never above 0
  network.OutputWeights()[0] = 3.0f;  // fits at scale 2400, beyond 16000 / 11
  network.OutputWeights()[1] = -0.5f;

  const Quantisation quantisation = Quantise(network, samples, true, pool);
  const QuantisationReport& report = quantisation.report;
  EXPECT_EQ(report.clampedWeights, 0u);
  EXPECT_EQ(report.marginGivenUp, 1u);
  EXPECT_EQ(report.deadNeurons, 126u);  // neuron 2 and the 125 all-zero ones
  EXPECT_GT(report.largestAccumulator, DefaultAccumulatorLimit);
  // With 22 pieces neuron 0 reaches 11, which at scale 2400 is 26400: over the default limit, yet
  // still within 16 bits.
  EXPECT_LE(report.largestAccumulator, 32767);
  const QuantisedNetwork& integers = quantisation.network;
  EXPECT_GE(std::abs(integers.outputWeights[0]), 32000);  // the smallest scale at which it fits
  // A neuron that no sample activates is written as zeros, although its float weights were 0.01
  // and its bias -1.
  EXPECT_EQ(integers.outputWeights[2], 0);
  EXPECT_EQ(integers.hiddenBiases[2], 0);
  for (std::size_t i = 0; i < QuantisedNetwork::InputCount; ++i) EXPECT_EQ(integers.HiddenWeight(i, 2), 0);

  // Measured again from the integers: neuron 0 alone gives up its margin, while neuron 1 keeps to
  // the limit and still uses over 95% of it.
  const std::array<std::int32_t, 128> largest = LargestAccumulators(integers, samples, true, pool);
  EXPECT_LE(largest[1], DefaultAccumulatorLimit);
  EXPECT_GT(largest[1], 0.95 * DefaultAccumulatorLimit);

  const Network engine = EngineNetwork(integers);
  for (const TrainingSample& sample : samples) {
    EXPECT_NEAR(EngineScore(engine, sample), EvaluateCentipawns(network, sample), Tolerance);
  }
}

// The float side is rebuilt from the integers, so both scores rest on the same quantised weights,
// and rounding in the engine's integer arithmetic is the main difference left.
TEST(QuantiseTest, DequantisedNetworkScoresLikeTheText) {
  WorkerPool pool(1);
  const std::vector<TrainingSample> samples = MaterialSamples(60, 5);
  const QuantisedNetwork integers = Quantise(RandomNetwork(4), samples, false, pool).network;
  const FloatNetwork network = Dequantise(integers);
  const Network engine = EngineNetwork(integers);
  for (const TrainingSample& sample : samples) {
    EXPECT_NEAR(EngineScore(engine, sample), EvaluateCentipawns(network, sample), Tolerance);
  }
}

}  // namespace
