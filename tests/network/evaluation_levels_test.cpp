/*
 * Checks that the evaluation program built for each instruction level prints the same text as a
 * scalar evaluation computed here. Both sides walk perft.epd through evaluation_walk::Walk, first
 * with the embedded network and then with the synthetic one, joined by a "--" line. This side
 * ignores the position's accumulators and sums each neuron again from the input layer, so an error
 * in an incremental update shows up as a text mismatch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/zobrist.h"
#include "evaluation_walk.h"
#include "network/init_network.h"
#include "support/synthetic_network_text.h"
#include "network/vector_kernels.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/test_data.h"

namespace {

// What the program writes, one "\n" after each line, and a note when it fails.
std::string RunDump(const std::string& program, const std::string& epd) {
  const RunResult run = RunProgram(program, "", WithArguments({epd}));
  // The note makes a failed run differ from the reference even if its output was complete.
  return run.status == 0 ? run.output : "<" + program + " failed>\n" + run.output;
}

// The output of the board summed afresh with scalar arithmetic only: each
// neuron's bias plus its weights over the present inputs, modulo 2^16.
std::int32_t ReferenceEvaluation(const Position& position) {
  const Network& net = position.Net;
  const Network::InputLayer inputs = position.GetInputLayer();
  std::vector<std::size_t> present;
  for (std::size_t i = 0; i < Network::InputCount; ++i) {
    if (inputs[i]) present.push_back(i);
  }
  std::array<std::int16_t, Network::HiddenCount> acc{};
  for (std::size_t k = 0; k < Network::HiddenCount; ++k) {
    const Neuron<Network::InputCount>& neuron = (*net.Hidden.Neurons)[k];
    std::uint16_t value = static_cast<std::uint16_t>(neuron.Bias);
    for (const std::size_t i : present) value = static_cast<std::uint16_t>(value + neuron.Weights[i]);
    acc[k] = static_cast<std::int16_t>(value);
  }
  // Unsigned addition lets the sum wrap modulo 2^32 without signed overflow.
  const std::uint32_t sum =
      static_cast<std::uint32_t>(
          vector_kernels::ReluDotScalar<Network::HiddenCount>(acc.data(), net.OutputNeuron.Weights.data())) +
      static_cast<std::uint32_t>(256 * static_cast<std::int32_t>(net.OutputNeuron.Bias));
  const std::int64_t t = static_cast<std::int32_t>(sum);
  // Both divisions truncate toward zero, so the rounding is not symmetric: t = 32768 gives y = 128
  // and result 1, while t = -32768 gives y = -127 and result 0.
  const std::int64_t y = (t + 128) / 256;
  return static_cast<std::int32_t>((y + 128) / 256);
}

}  // namespace

TEST(EvaluationLevels, EveryBuildEvaluatesThePerftPositionsAlike) {
  ZobristInit();
  BBInit();
  const std::string epd = TestDataPath("perft.epd");
  const Network synthetic = InitNetwork(synthetic::Text());
  const std::string reference = evaluation_walk::Walk(epd, nullptr, ReferenceEvaluation) + "--\n" +
                                evaluation_walk::Walk(epd, &synthetic, ReferenceEvaluation);
  // Two walks of 120 lines plus the separator; an unreadable file would leave only the separator.
  ASSERT_EQ(std::count(reference.begin(), reference.end(), '\n'), 241);
  ASSERT_EQ(reference.find("BAD FEN"), std::string::npos);
  for (const std::string& level : BuiltLevels()) {
    const std::string output =
        RunDump(ProgramPath(BREVAND_EVALUATION_DUMP_DIR, "network_evaluation_dump-" + level), epd);
    EXPECT_EQ(output, reference) << "level " << level;
  }
}
