#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One neuron of N inputs: a weight per input and a bias, all 16-bit.
template <std::size_t N>
struct Neuron {
  std::array<std::int16_t, N> Weights{};
  std::int16_t Bias = 0;
};
