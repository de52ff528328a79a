#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/trainer/training_sample.h"

// The network being trained, in float: 768 inputs, 128 plain-ReLU hidden
// units, one linear output y. The network's score is y x CentipawnsPerUnit
// centipawns from white's view, so that y is of the order of one.
// All parameters lie in one flat vector (the optimiser walks it as one):
// input-major hidden weights, hidden biases, output weights, output bias.
struct FloatNetwork {
  static constexpr std::size_t InputCount = 768;
  static constexpr std::size_t HiddenCount = 128;
  static constexpr std::size_t HiddenBiasOffset = InputCount * HiddenCount;
  static constexpr std::size_t OutputWeightOffset = HiddenBiasOffset + HiddenCount;
  static constexpr std::size_t OutputBiasOffset = OutputWeightOffset + HiddenCount;
  static constexpr std::size_t ParameterCount = OutputBiasOffset + 1;
  static constexpr double CentipawnsPerUnit = 400.0;

  std::vector<float> parameters = std::vector<float>(ParameterCount, 0.0f);

  float* InputRow(std::size_t input) { return parameters.data() + input * HiddenCount; }
  const float* InputRow(std::size_t input) const { return parameters.data() + input * HiddenCount; }
  float& HiddenWeight(std::size_t input, std::size_t neuron) { return parameters[input * HiddenCount + neuron]; }
  float HiddenWeight(std::size_t input, std::size_t neuron) const { return parameters[input * HiddenCount + neuron]; }
  float* HiddenBiases() { return parameters.data() + HiddenBiasOffset; }
  const float* HiddenBiases() const { return parameters.data() + HiddenBiasOffset; }
  float* OutputWeights() { return parameters.data() + OutputWeightOffset; }
  const float* OutputWeights() const { return parameters.data() + OutputWeightOffset; }
  float& OutputBias() { return parameters[OutputBiasOffset]; }
  float OutputBias() const { return parameters[OutputBiasOffset]; }
};

// The hidden sums before rectification of a set of present inputs.
using HiddenSums = std::array<float, FloatNetwork::HiddenCount>;

// The hidden sums of the sample, mirrored when `mirrored` is set.
void ComputeHiddenSums(const FloatNetwork& network, const TrainingSample& sample, bool mirrored, HiddenSums& sums);

// The output y from the hidden sums.
float OutputFromSums(const FloatNetwork& network, const HiddenSums& sums);

// The network's score of the sample in centipawns.
double EvaluateCentipawns(const FloatNetwork& network, const TrainingSample& sample, bool mirrored = false);

// A random starting network, the same for the same seed.
FloatNetwork RandomNetwork(std::uint64_t seed);
