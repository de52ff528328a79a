/*
 * Builds the network from the parsed layers and recomputes the accumulator from a full set of
 * inputs. The recompute is the base on which ApplyDelta and ApplyInverseDelta then work.
 */
#include "network/network.h"

#include <string>

namespace {

// Called from the member initialiser, so the layer count is checked before layers[1] is read.
const std::vector<std::int16_t>& HiddenNumbers(const std::vector<std::vector<std::int16_t>>& layers) {
  if (layers.size() < 3) {
    NetworkFailure("the network needs an input, a hidden and an output layer, got " + std::to_string(layers.size()) +
                   " layers");
  }
  return layers[1];
}

}  // namespace

Network::Network(const std::vector<std::vector<std::int16_t>>& layers) : Hidden(HiddenNumbers(layers)) {
  const std::vector<std::int16_t>& output = layers.back();
  if (output.size() != HiddenCount + 1) {
    NetworkFailure("output layer holds " + std::to_string(output.size()) + " numbers, expected " +
                   std::to_string(HiddenCount + 1));
  }
  for (std::size_t j = 0; j < HiddenCount; ++j) OutputNeuron.Weights[j] = output[j];
  OutputNeuron.Bias = output[HiddenCount];
}

void Network::RecalculateIncremental(InputLayer inputs) {
  // Saved sums belong to the position being replaced and must not be restored after it.
  for (auto& saved : SavedAccumulators) saved.fill(0);
  IncrementalDepth = 0;
  for (std::size_t k = 0; k < HiddenCount; ++k) {
    const Neuron<InputCount>& neuron = (*Hidden.Neurons)[k];
    // 64 bits hold the exact sum for any inputs; the entry then wraps to 16 bits
    // exactly as the incremental update does.
    std::int64_t sum = 256 * static_cast<std::int64_t>(neuron.Bias);
    for (std::size_t i = 0; i < InputCount; ++i) {
      sum += static_cast<std::int64_t>(neuron.Weights[i]) * inputs[i];
    }
    // Present inputs are 256, so the division is exact: bias 10 with weights 3 and -5 present
    // gives 256 * 8 / 256 = 8, the value that adding those rows would reach.
    Hidden.Accumulator[k] = static_cast<std::int16_t>(sum / 256);
  }
}
