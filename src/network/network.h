#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "network/delta_array.h"
#include "network/hidden_layer.h"
#include "network/network_failure.h"
#include "network/neuron.h"
#include "network/vector_kernels.h"

// 768 inputs (piece x square), one hidden layer of 128 neurons, one output.
// Copies share the weight blocks and own the accumulator and its saved stack.
class Network {
 public:
  static constexpr std::size_t InputCount = 768;
  static constexpr std::size_t HiddenCount = 128;
  // Moves and null moves that can be made on top of a full recompute.
  static constexpr std::size_t SavedCapacity = 100;

  using InputLayer = std::array<std::int16_t, InputCount>;

  // layers[0]: the input layer (empty); layers[1]: the hidden layer's numbers
  // (per neuron its 768 weights, then its bias); the last: the output neuron's
  // 128 weights, then its bias.
  explicit Network(const std::vector<std::vector<std::int16_t>>& layers);

  // Recomputes the accumulator from inputs (256 for a present input, 0 for an
  // absent one) and empties the saved stack.
  void RecalculateIncremental(InputLayer inputs);

  // Saves the accumulator on the stack, then applies the move's input changes.
  void ApplyDelta(const deltaArray& delta) {
    if (IncrementalDepth >= SavedCapacity) [[unlikely]] {
      NetworkFailure("more than 100 moves made on top of a full recompute");
    }
    vector_kernels::CopyRow<HiddenCount>(SavedAccumulators[IncrementalDepth].data(), Hidden.Accumulator.data());
    ++IncrementalDepth;
    Hidden.ApplyDelta(delta);
  }

  // Takes back the last ApplyDelta: the saved accumulator comes back.
  void ApplyInverseDelta() {
    if (IncrementalDepth == 0) [[unlikely]] {
      NetworkFailure("a move taken back with no saved accumulator");
    }
    --IncrementalDepth;
    vector_kernels::CopyRow<HiddenCount>(Hidden.Accumulator.data(), SavedAccumulators[IncrementalDepth].data());
  }

  // Empties the saved stack and keeps the accumulator: the moves made so far can no
  // longer be taken back. The state is then that of a full recompute of the same board,
  // since the incremental update keeps the accumulator exact.
  void ForgetSavedAccumulators() {
    for (std::size_t i = 0; i < IncrementalDepth; ++i) SavedAccumulators[i].fill(0);
    IncrementalDepth = 0;
  }

  // The output from the current accumulator: the rectified sums times the
  // output weights plus 256 x bias, wrapping in 32 bits, then scaled down by
  // 256 twice with rounding, each division truncating toward zero.
  std::int32_t QuickEval() const {
    const std::uint32_t sum =
        static_cast<std::uint32_t>(
            vector_kernels::ReluDot<HiddenCount>(Hidden.Accumulator.data(), OutputNeuron.Weights.data())) +
        static_cast<std::uint32_t>(256 * static_cast<std::int32_t>(OutputNeuron.Bias));
    const std::int64_t t = static_cast<std::int32_t>(sum);  // 64 bits: t + 128 cannot overflow
    const std::int64_t y = (t + 128) / 256;
    return static_cast<std::int32_t>((y + 128) / 256);
  }

  HiddenLayer<InputCount, HiddenCount> Hidden;
  Neuron<HiddenCount> OutputNeuron;
  // Cache-line aligned, so that no vector copy of an entry straddles two lines.
  alignas(64) std::array<std::array<std::int16_t, HiddenCount>, SavedCapacity> SavedAccumulators{};
  std::uint64_t IncrementalDepth = 0;
};
