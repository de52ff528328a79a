/*
 * Parses the text form of the network into one list of numbers per layer and builds a Network from
 * the lists. The main loop recognises three header words, and its flags enforce their order: input
 * count, hidden layer, output layer, each once. A layer header also consumes the number lines
 * below it by advancing the loop's own index. A breach of the grammar ends the program with a
 * message, so the helpers return only valid results. The embedded text goes through the same
 * parser once, and later calls copy the result.
 */
#include "network/init_network.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include "network/network_failure.h"
#include "network/weights_text.h"

namespace {

// The words are views into line, so the line must outlive them. Carriage returns count as blanks,
// so text with Windows line ends reads the same.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (true) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
    // Tested after the blanks are skipped, so trailing blanks add no empty word and each word
    // returned has at least one character.
    if (pos == line.size()) return words;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r') ++pos;
    words.push_back(line.substr(start, pos - start));
  }
}

std::string Quoted(std::string_view word) {
  std::string text(1, '"');
  text.append(word);
  text.push_back('"');
  return text;
}

// Takes a zero-based index and reports it counted from one.
[[noreturn]] void TextFailure(std::size_t lineIndex, const std::string& what) {
  NetworkFailure("network text line " + std::to_string(lineIndex + 1) + ": " + what);
}

// A decimal integer with an optional sign, kept as the low 16 bits of its
// two's-complement value (exactly the value written for any word in range).
std::int16_t ReadNumber(std::string_view word, std::size_t lineIndex) {
  std::size_t pos = 0;
  const bool negative = !word.empty() && word[0] == '-';
  if (!word.empty() && (word[0] == '-' || word[0] == '+')) pos = 1;
  // Catches an empty word and a lone sign, which the digit loop would otherwise accept as 0.
  if (pos == word.size()) TextFailure(lineIndex, Quoted(word) + " is not a number");
  std::uint32_t low = 0;
  for (; pos < word.size(); ++pos) {
    const char c = word[pos];
    if (c < '0' || c > '9') TextFailure(lineIndex, Quoted(word) + " is not a number");
    // Masking at each step cannot change the low 16 bits of the result and keeps the product from
    // overflowing: "65537" ends as 1.
    low = (low * 10 + static_cast<std::uint32_t>(c - '0')) & 0xFFFF;
  }
  // Two's-complement negation: "-5" gives 65536 - 5 = 65531, which reads as -5 in 16 bits. The
  // mask brings "-0" back from 65536 to 0.
  if (negative) low = (0x10000 - low) & 0xFFFF;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low));
}

// The word must not be empty, which SplitWords ensures. One digit after an optional sign is
// enough, since this only tells a stray number line from text that may be skipped.
bool ReadsAsNumber(std::string_view word) {
  const std::size_t digit = (word[0] == '-' || word[0] == '+') ? 1 : 0;
  return digit < word.size() && word[digit] >= '0' && word[digit] <= '9';
}

std::uint64_t ReadCount(const std::vector<std::string_view>& words, std::size_t lineIndex) {
  std::uint64_t count = 0;
  if (words.size() < 2) TextFailure(lineIndex, Quoted(words[0]) + " without a count");
  const std::string_view word = words[1];
  // For an unsigned count from_chars refuses a sign and reports overflow; comparing end with the
  // end of the word also rejects trailing characters, as in "128x".
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), count);
  if (error != std::errc() || end != word.data() + word.size()) {
    TextFailure(lineIndex, Quoted(word) + " is not a count");
  }
  return count;
}

// Appends the numbers of one line, which must hold exactly `expected` of them.
void ReadNumberLine(std::string_view line, std::size_t lineIndex, std::size_t expected,
                    std::vector<std::int16_t>& numbers) {
  const std::vector<std::string_view> words = SplitWords(line);
  if (words.size() != expected) {
    TextFailure(lineIndex, "holds " + std::to_string(words.size()) + " numbers, expected " + std::to_string(expected));
  }
  for (const std::string_view word : words) numbers.push_back(ReadNumber(word, lineIndex));
}

}  // namespace

Network InitNetwork(std::span<const std::string> lines) {
  // Only a truly empty string ends the text; a line of blanks is counted here and skipped in the
  // loop.
  std::size_t lineCount = 0;
  while (lineCount < lines.size() && !lines[lineCount].empty()) ++lineCount;

  bool inputSeen = false;
  bool hiddenSeen = false;
  bool outputSeen = false;
  // This empty first entry puts the hidden numbers at layers[1], where the Network constructor
  // looks for them.
  std::vector<std::vector<std::int16_t>> layers(1);  // the input layer has no numbers

  for (std::size_t index = 0; index < lineCount; ++index) {
    const std::vector<std::string_view> words = SplitWords(lines[index]);
    if (words.empty()) continue;
    if (words[0] == "InputNeurons") {
      if (inputSeen || hiddenSeen || outputSeen) TextFailure(index, "InputNeurons out of place");
      if (ReadCount(words, index) != Network::InputCount) {
        TextFailure(index, "the input count must be " + std::to_string(Network::InputCount));
      }
      inputSeen = true;
    } else if (words[0] == "HiddenLayerNeurons") {
      if (!inputSeen || hiddenSeen || outputSeen) TextFailure(index, "HiddenLayerNeurons out of place");
      if (ReadCount(words, index) != Network::HiddenCount) {
        TextFailure(index, "the hidden neuron count must be " + std::to_string(Network::HiddenCount));
      }
      // Checked before any row is read, so the loop below cannot run off the text. A header at
      // index 1 needs rows 2 to 129, that is, a lineCount of at least 130.
      if (lineCount - index - 1 < Network::HiddenCount) TextFailure(index, "the text ends inside the hidden layer");
      std::vector<std::int16_t> numbers;
      numbers.reserve(Network::HiddenCount * (Network::InputCount + 1));
      for (std::size_t k = 0; k < Network::HiddenCount; ++k) {
        // Advancing the outer index makes the main loop resume after the last row, and error
        // messages name the row itself.
        ++index;
        ReadNumberLine(lines[index], index, Network::InputCount + 1, numbers);
      }
      layers.push_back(std::move(numbers));
      hiddenSeen = true;
    } else if (words[0] == "OutputLayer") {
      if (!hiddenSeen || outputSeen) TextFailure(index, "OutputLayer out of place");
      if (index + 1 >= lineCount) TextFailure(index, "the text ends before the output weights");
      ++index;
      std::vector<std::int16_t> numbers;
      ReadNumberLine(lines[index], index, Network::HiddenCount + 1, numbers);
      layers.push_back(std::move(numbers));
      outputSeen = true;
    } else if (ReadsAsNumber(words[0])) {
      // Without this a surplus row after a layer would be passed over like a remark.
      TextFailure(index, "numbers outside a layer");
    }
    // Any other line is passed over.
  }
  // The order checks mean that outputSeen implies the other two flags, so one test is enough; the
  // message names the first header that is absent.
  if (!outputSeen) {
    NetworkFailure(std::string("network text has no ") +
                   (!inputSeen ? "InputNeurons" : !hiddenSeen ? "HiddenLayerNeurons" : "OutputLayer") + " line");
  }
  return Network(layers);
}

Network InitNetwork() {
  // A function-local static is initialised once, even when several threads make the first call
  // together. Returning by value gives each caller its own accumulator and saved stack.
  static const Network parsed = [] {
    std::vector<std::string> lines(WeightsTXT, WeightsTXT + WeightsTXTLines);
    return InitNetwork(lines);
  }();
  return parsed;
}
