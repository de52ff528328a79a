#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The engine's integer network, as its network text holds it.
struct QuantisedNetwork {
  static constexpr std::size_t InputCount = 768;
  static constexpr std::size_t HiddenCount = 128;

  // Neuron-major, as in the text: weight of input i for neuron k at k * 768 + i.
  std::vector<std::int16_t> hiddenWeights = std::vector<std::int16_t>(InputCount * HiddenCount, 0);
  std::array<std::int16_t, HiddenCount> hiddenBiases{};
  std::array<std::int16_t, HiddenCount> outputWeights{};
  std::int16_t outputBias = 0;

  std::int16_t HiddenWeight(std::size_t input, std::size_t neuron) const {
    return hiddenWeights[neuron * InputCount + input];
  }
  std::int16_t& HiddenWeight(std::size_t input, std::size_t neuron) {
    return hiddenWeights[neuron * InputCount + input];
  }
  bool operator==(const QuantisedNetwork&) const = default;
};

// The network text: "InputNeurons 768", "HiddenLayerNeurons 128", one line per
// neuron (768 weights, then the bias), "OutputLayer", the output line (128
// weights, then the bias): 132 lines.
std::vector<std::string> NetworkTextLines(const QuantisedNetwork& network);

// Writes the text through a temporary file renamed into place, so a reader
// never sees half a network. False when the file cannot be written.
bool WriteNetworkText(const std::string& path, const QuantisedNetwork& network);

struct NetworkTextRead {
  std::optional<QuantisedNetwork> network;
  std::string error;  // why there is no network
};

// Reads a network text of exactly that grammar, every number a signed 16-bit value.
NetworkTextRead ReadNetworkText(const std::string& path);
NetworkTextRead ParseNetworkText(const std::vector<std::string>& lines);
