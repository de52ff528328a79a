/*
 * Turns the integer network into lines of text and back, with the same strict grammar on both
 * sides. Parsing checks the number of lines, then the fixed lines, then the numbers, and stops at
 * the first mismatch with an error that names the place. The file functions only add reading and
 * writing around the line functions, so text can also be checked in memory.
 */
#include "tools/trainer/quantised_network.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace {

// The blank goes before every number but the first, since ReadNumbers would take a trailing blank
// as an empty word and refuse the line.
void AppendNumber(std::string& line, std::int16_t value) {
  if (!line.empty()) line.push_back(' ');
  line += std::to_string(static_cast<int>(value));
}

// Reads exactly `count` numbers of a line into out; false when it holds
// anything else. Words are split at single blanks, as the grammar has them.
bool ReadNumbers(std::string_view line, std::size_t count, std::int16_t* out) {
  // Accepts lines that end in CR LF, as splitting at the line feed leaves the carriage return
  // behind.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::size_t read = 0;
  while (true) {
    const std::size_t blank = line.find(' ');
    const std::string_view word = line.substr(0, blank);
    int value = 0;
    const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The empty word catches leading, trailing and double blanks, and the stop test catches tails
    // as in 12x. Testing read against count before the store keeps a line with too many numbers
    // from writing past the end of out.
    if (word.empty() || error != std::errc() || stop != word.data() + word.size() || value < -32768 ||
        value > 32767 || read == count) {
      return false;
    }
    out[read++] = static_cast<std::int16_t>(value);
    // No blank left means this was the last word, so a line with too few numbers fails here.
    if (blank == std::string_view::npos) return read == count;
    line.remove_prefix(blank + 1);
  }
}

bool LineIs(std::string_view line, std::string_view expected) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line == expected;
}

}  // namespace

std::vector<std::string> NetworkTextLines(const QuantisedNetwork& network) {
  std::vector<std::string> lines;
  lines.reserve(132);
  lines.emplace_back("InputNeurons 768");
  lines.emplace_back("HiddenLayerNeurons 128");
  for (std::size_t k = 0; k < QuantisedNetwork::HiddenCount; ++k) {
    std::string line;
    line.reserve(769 * 6);
    for (std::size_t i = 0; i < QuantisedNetwork::InputCount; ++i) AppendNumber(line, network.HiddenWeight(i, k));
    AppendNumber(line, network.hiddenBiases[k]);
    lines.push_back(std::move(line));
  }
  lines.emplace_back("OutputLayer");
  std::string output;
  for (const std::int16_t weight : network.outputWeights) AppendNumber(output, weight);
  AppendNumber(output, network.outputBias);
  lines.push_back(std::move(output));
  return lines;
}

bool WriteNetworkText(const std::string& path, const QuantisedNetwork& network) {
  const std::string temporary = path + ".tmp";
  {
    // Binary mode keeps the line ends as a bare line feed on every platform.
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    for (const std::string& line : NetworkTextLines(network)) file << line << '\n';
    // Forces buffered text out, so that a failed write shows in the stream state before the rename
    // replaces the old network.
    file.flush();
    if (!file) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

NetworkTextRead ParseNetworkText(const std::vector<std::string>& lines) {
  NetworkTextRead read;
  std::size_t count = lines.size();
  while (count > 0 && (lines[count - 1].empty() || lines[count - 1] == "\r")) --count;  // trailing blank lines
  // Two header lines, 128 neurons, the OutputLayer line and the output line make 132.
  if (count != 132) {
    read.error = "a network text has 132 lines, this one " + std::to_string(count);
    return read;
  }
  if (!LineIs(lines[0], "InputNeurons 768") || !LineIs(lines[1], "HiddenLayerNeurons 128") ||
      !LineIs(lines[130], "OutputLayer")) {
    read.error = "lines 1, 2 and 131 must be \"InputNeurons 768\", \"HiddenLayerNeurons 128\" and \"OutputLayer\"";
    return read;
  }
  QuantisedNetwork network;
  std::array<std::int16_t, QuantisedNetwork::InputCount + 1> neuron{};
  for (std::size_t k = 0; k < QuantisedNetwork::HiddenCount; ++k) {
    if (!ReadNumbers(lines[2 + k], neuron.size(), neuron.data())) {
      read.error = "line " + std::to_string(3 + k) + " is not 769 signed 16-bit numbers";
      return read;
    }
    for (std::size_t i = 0; i < QuantisedNetwork::InputCount; ++i) network.HiddenWeight(i, k) = neuron[i];
    network.hiddenBiases[k] = neuron[QuantisedNetwork::InputCount];
  }
  std::array<std::int16_t, QuantisedNetwork::HiddenCount + 1> output{};
  if (!ReadNumbers(lines[131], output.size(), output.data())) {
    read.error = "line 132 is not 129 signed 16-bit numbers";
    return read;
  }
  for (std::size_t k = 0; k < QuantisedNetwork::HiddenCount; ++k) network.outputWeights[k] = output[k];
  network.outputBias = output[QuantisedNetwork::HiddenCount];
  // Set only once every number has been read, so a caller that finds a network has a complete one.
  read.network = std::move(network);
  return read;
}

NetworkTextRead ReadNetworkText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {std::nullopt, "cannot read " + path};
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(file, line)) lines.push_back(std::move(line));
  NetworkTextRead read = ParseNetworkText(lines);
  // The parser knows only lines, so the path is added here, and only on failure, which leaves the
  // error empty on success.
  if (!read.network) read.error = path + ": " + read.error;
  return read;
}
