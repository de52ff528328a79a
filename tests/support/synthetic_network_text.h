#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Builds network texts in the embedded grammar from formulas, so tests can load
// networks whose every number is known.
namespace synthetic {

using Value = std::function<std::int32_t(std::size_t neuron, std::size_t input)>;

// Hidden weight of input i for neuron k: spread over the whole 16-bit range,
// both extremes included.
inline std::int16_t HiddenWeight(std::size_t k, std::size_t i) {
  if (i == 0) return k % 2 ? 32767 : -32768;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((k * 769 + i) * 40503u));
}
inline std::int16_t HiddenBias(std::size_t k) { return static_cast<std::int16_t>(1000 - 17 * static_cast<int>(k)); }
inline std::int16_t OutputWeight(std::size_t j) { return static_cast<std::int16_t>(300 - 5 * static_cast<int>(j)); }
inline constexpr std::int16_t kOutputBias = -458;

inline std::string JoinNumbers(const std::vector<std::int32_t>& numbers) {
  std::string line;
  for (std::size_t n = 0; n < numbers.size(); ++n) {
    if (n) line.push_back(' ');
    line += std::to_string(numbers[n]);
  }
  return line;
}

// A grammar-exact text: weights(k, i) for i < 768 and bias(k) for each neuron,
// then the output weights and bias.
inline std::vector<std::string> Text(const Value& weight, const std::function<std::int32_t(std::size_t)>& bias,
                                     const std::function<std::int32_t(std::size_t)>& outputWeight,
                                     std::int32_t outputBias) {
  std::vector<std::string> lines = {"InputNeurons 768", "HiddenLayerNeurons 128"};
  for (std::size_t k = 0; k < 128; ++k) {
    std::vector<std::int32_t> numbers;
    for (std::size_t i = 0; i < 768; ++i) numbers.push_back(weight(k, i));
    numbers.push_back(bias(k));
    lines.push_back(JoinNumbers(numbers));
  }
  lines.push_back("OutputLayer");
  std::vector<std::int32_t> output;
  for (std::size_t j = 0; j < 128; ++j) output.push_back(outputWeight(j));
  output.push_back(outputBias);
  lines.push_back(JoinNumbers(output));
  return lines;
}

// The standard synthetic network of the formulas above.
inline std::vector<std::string> Text() {
  return Text([](std::size_t k, std::size_t i) { return HiddenWeight(k, i); },
              [](std::size_t k) { return HiddenBias(k); }, [](std::size_t j) { return OutputWeight(j); },
              kOutputBias);
}

}  // namespace synthetic
