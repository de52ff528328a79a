#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/trainer/float_network.h"
#include "tools/trainer/quantised_network.h"
#include "tools/trainer/training_sample.h"
#include "tools/trainer/worker_pool.h"

// The largest accumulator aimed for over the data: half the 16-bit range, a
// margin for positions unlike those seen in training.
inline constexpr double DefaultAccumulatorLimit = 16000.0;

struct QuantisationReport {
  std::array<double, QuantisedNetwork::HiddenCount> scales{};  // per neuron: integer = scale x float
  std::int32_t largestAccumulator = 0;  // the largest |accumulator| of any neuron over the data, quantised
  std::size_t deadNeurons = 0;          // never active on the data: all zeros
  // Neurons whose output weight only fits 16 bits at a scale that gives up
  // part of the accumulator margin (their accumulators stay within 16 bits).
  std::size_t marginGivenUp = 0;
  std::size_t clampedWeights = 0;  // numbers that did not fit 16 bits at any scale and were clamped
};

struct Quantisation {
  QuantisedNetwork network;
  QuantisationReport report;
};

// The integer network that computes what the float one does. Plain ReLU lets
// every hidden neuron j take its own scale s_j: hidden weights and bias times
// s_j, output weight times 65536 / s_j (in centipawns). Each s_j is the largest
// that keeps its weights within 16 bits and its accumulators over the samples
// (and their mirrors when `withMirrors`) within `accumulatorLimit`; a neuron
// whose output weight would not fit at that scale gets the smallest scale at
// which it fits, as long as its accumulators stay within 16 bits.
Quantisation Quantise(const FloatNetwork& network, const std::vector<TrainingSample>& samples, bool withMirrors,
                      WorkerPool& pool, double accumulatorLimit = DefaultAccumulatorLimit);

// The float network that computes what the integer one does (but for the
// integer rounding and wrapping). Each neuron's largest weight becomes 1 in
// size, the size the training starts from.
FloatNetwork Dequantise(const QuantisedNetwork& network);

// The largest |accumulator| of each neuron over the samples (and mirrors),
// exact in 32 bits.
std::array<std::int32_t, QuantisedNetwork::HiddenCount> LargestAccumulators(const QuantisedNetwork& network,
                                                                            const std::vector<TrainingSample>& samples,
                                                                            bool withMirrors, WorkerPool& pool);

// The accumulator of every neuron for the sample (mirrored when `mirrored`), exact in 32 bits.
void IntegerAccumulators(const QuantisedNetwork& network, const TrainingSample& sample, bool mirrored,
                         std::array<std::int32_t, QuantisedNetwork::HiddenCount>& sums);
