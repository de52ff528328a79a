#include "tools/trainer/float_network.h"

#include <random>

#include "tools/trainer/row_sums.h"

void ComputeHiddenSums(const FloatNetwork& network, const TrainingSample& sample, bool mirrored, HiddenSums& sums) {
  static_assert(FloatNetwork::HiddenCount == row_sums::Width);
  std::array<const float*, TrainingSample::MaxInputs> rows;
  for (std::size_t i = 0; i < sample.inputCount; ++i) {
    rows[i] = network.InputRow(mirrored ? MirrorInput(sample.inputs[i]) : sample.inputs[i]);
  }
  row_sums::SumRows(sums.data(), network.HiddenBiases(), rows.data(), sample.inputCount);
}

float OutputFromSums(const FloatNetwork& network, const HiddenSums& sums) {
  // Eight partial sums in a fixed order, so the compiler can keep them in one
  // vector register without reassociating anything.
  constexpr std::size_t Lanes = 8;
  std::array<float, Lanes> partial{};
  const float* weights = network.OutputWeights();
  for (std::size_t j = 0; j < FloatNetwork::HiddenCount; j += Lanes) {
    for (std::size_t l = 0; l < Lanes; ++l) {
      const float active = sums[j + l] > 0.0f ? sums[j + l] : 0.0f;
      partial[l] += active * weights[j + l];
    }
  }
  float total = network.OutputBias();
  for (const float p : partial) total += p;
  return total;
}

double EvaluateCentipawns(const FloatNetwork& network, const TrainingSample& sample, bool mirrored) {
  HiddenSums sums;
  ComputeHiddenSums(network, sample, mirrored, sums);
  return static_cast<double>(OutputFromSums(network, sums)) * FloatNetwork::CentipawnsPerUnit;
}

namespace {

// Uniform in [-limit, limit), from the top 24 bits of a 64-bit draw, so the
// network is the same with every standard library.
float Uniform(std::mt19937_64& random, float limit) {
  const float unit = static_cast<float>(random() >> 40) / 16777216.0f;
  return (2.0f * unit - 1.0f) * limit;
}

}  // namespace

FloatNetwork RandomNetwork(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  FloatNetwork network;
  // About 25 inputs are present in a position: hidden sums start near 0.3 in
  // size, about half of them active; the output starts within tens of centipawns.
  for (std::size_t p = 0; p < FloatNetwork::HiddenBiasOffset; ++p) network.parameters[p] = Uniform(random, 0.1f);
  float* outputs = network.OutputWeights();
  for (std::size_t j = 0; j < FloatNetwork::HiddenCount; ++j) outputs[j] = Uniform(random, 0.088f);
  return network;
}
