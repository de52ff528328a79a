/*
 * Requires the evaluation of each built instruction level to match plain scalar arithmetic. The
 * test walks the perft positions twice in its own process, with the embedded network and with a
 * synthetic one, summing every board from its inputs. It then runs each level's dump program on
 * the same file and compares the whole output as text, so one wrong score or hash fails that
 * level.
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
#include "network/evaluation_walk.h"
#include "network/init_network.h"
#include "network/synthetic_text.h"
#include "network/vector_kernels.h"
#include "uci/engine_process.h"

namespace {

std::string TestData(const char* name) {
  const char* dir = std::getenv("BREVAND_TESTDATA");
  return std::string(dir && *dir ? dir : BREVAND_TESTDATA_DIR) + "/" + name;
}

std::vector<std::string> BuiltLevels() {
  std::vector<std::string> levels;
  std::stringstream list(BREVAND_BUILT_LEVELS);
  for (std::string level; std::getline(list, level, ',');) levels.push_back(level);
  return levels;
}

// What the program writes, one "\n" after each line; "" when it cannot run or fails.
std::string RunDump(const std::string& program, const std::string& epd) {
  EngineProcess run(program, {epd});
  if (!run.Started()) return "";
  run.CloseInput();
  const auto lines = run.ReadToEnd(std::chrono::minutes(10));
  // The empty result cannot equal a reference of 241 lines, so a program that fails here is
  // reported as a mismatch of its level.
  if (!lines || run.WaitForExit(std::chrono::minutes(1)) != 0) return "";
  std::string output;
  for (const std::string& line : *lines) output += line + "\n";
  return output;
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
    // Unsigned 16-bit storage makes the wrap well defined: 65535 + 2 is kept as 1.
    std::uint16_t value = static_cast<std::uint16_t>(neuron.Bias);
    for (const std::size_t i : present) value = static_cast<std::uint16_t>(value + neuron.Weights[i]);
    acc[k] = static_cast<std::int16_t>(value);
  }
  // Adding as unsigned lets the 32-bit total wrap, where a signed overflow would be undefined.
  const std::uint32_t sum =
      static_cast<std::uint32_t>(
          vector_kernels::ReluDotScalar<Network::HiddenCount>(acc.data(), net.OutputNeuron.Weights.data())) +
      static_cast<std::uint32_t>(256 * static_cast<std::int32_t>(net.OutputNeuron.Bias));
  const std::int64_t t = static_cast<std::int32_t>(sum);
  // Two divisions by 256 scale the sum: 65536 gives 256, then 1. In 64 bits, t + 128 cannot
  // overflow when t is close to 2^31.
  const std::int64_t y = (t + 128) / 256;
  return static_cast<std::int32_t>((y + 128) / 256);
}

}  // namespace

TEST(EvaluationLevels, EveryBuildEvaluatesThePerftPositionsAlike) {
  ZobristInit();
  BBInit();
  const std::string epd = TestData("perft.epd");
  const Network synthetic = InitNetwork(synthetic::Text());
  const std::string reference = evaluation_walk::Walk(epd, nullptr, ReferenceEvaluation) + "--\n" +
                                evaluation_walk::Walk(epd, &synthetic, ReferenceEvaluation);
  // 120 lines for each of the two walks plus the "--" separator. A rejected FEN also writes a
  // line, so the count alone would not notice one.
  ASSERT_EQ(std::count(reference.begin(), reference.end(), '\n'), 241);
  ASSERT_EQ(reference.find("BAD FEN"), std::string::npos);
  for (const std::string& level : BuiltLevels()) {
    const std::string output = RunDump((std::filesystem::path(BREVAND_EVALUATION_DUMP_DIR) /
                                        ("network_evaluation_dump-" + level + BREVAND_EXE_SUFFIX)).string(),
                                       epd);
    EXPECT_EQ(output, reference) << "level " << level;
  }
}
