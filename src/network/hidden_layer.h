#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "network/delta_array.h"
#include "network/network_failure.h"
#include "network/neuron.h"
#include "network/vector_kernels.h"

// The first layer: its weights in two layouts, shared read-only by every copy of
// the layer, and the accumulator (this position's first-layer sums), which every
// copy owns.
template <std::size_t InputCount, std::size_t NeuronCount>
class HiddenLayer {
 public:
  // Neuron-major: each neuron's weights, then its bias (the full recompute).
  using NeuronBlock = std::array<Neuron<InputCount>, NeuronCount>;
  // Input-major: row i holds input i's weight for every neuron, so adding or
  // removing one input is one contiguous run (the incremental update).
  using TransposedBlock = std::array<std::array<std::int16_t, NeuronCount>, InputCount>;

  // numbers: for each neuron in turn its InputCount weights and then its bias.
  explicit HiddenLayer(std::vector<std::int16_t> numbers) {
    constexpr std::size_t stride = InputCount + 1;
    if (numbers.size() != NeuronCount * stride) {
      NetworkFailure("hidden layer holds " + std::to_string(numbers.size()) + " numbers, expected " +
                     std::to_string(NeuronCount * stride));
    }
    auto neurons = std::make_shared<NeuronBlock>();
    auto transposed = std::make_shared<TransposedBlock>();
    for (std::size_t k = 0; k < NeuronCount; ++k) {
      for (std::size_t i = 0; i < InputCount; ++i) {
        (*neurons)[k].Weights[i] = numbers[stride * k + i];
        (*transposed)[i][k] = numbers[stride * k + i];
      }
      (*neurons)[k].Bias = numbers[stride * k + InputCount];
    }
    Neurons = std::move(neurons);
    TransposedWeights = std::move(transposed);
  }

  // Adds the rows of the inputs switched on and subtracts those switched off;
  // an entry whose delta is neither +1 nor -1 changes nothing.
  void ApplyDelta(const deltaArray& delta) {
    vector_kernels::RowUpdate update;
    const std::uint64_t size = delta.Size < deltaArray::Capacity ? delta.Size : deltaArray::Capacity;
    for (std::uint64_t e = 0; e < size; ++e) {
      const deltaEntry& entry = delta.Entries[e];
      if (entry.Index >= InputCount) continue;
      const std::int16_t* row = (*TransposedWeights)[entry.Index].data();
      if (entry.Delta == 1) {
        update.Added[update.AddedCount++] = row;
      } else if (entry.Delta == -1) {
        update.Removed[update.RemovedCount++] = row;
      }
    }
    vector_kernels::UpdateRows<NeuronCount>(Accumulator.data(), update);
  }

  std::shared_ptr<const NeuronBlock> Neurons;
  alignas(64) std::array<std::int16_t, NeuronCount> Accumulator{};  // no vector step straddles two lines
  std::shared_ptr<const TransposedBlock> TransposedWeights;
};
