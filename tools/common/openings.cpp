/*
 * Turns an openings file into six-field FEN strings, one line at a time. Each line is cut into
 * words, the first four are joined with single spaces, and the clocks are copied or filled in.
 */
#include "tools/common/openings.h"

#include <cctype>
#include <fstream>
#include <string_view>

namespace {

// The views point into the given text, so they hold only while that buffer is unchanged;
// LoadOpenings is done with them before the next getline overwrites the line.
std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const std::size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

bool IsCounter(std::string_view word) {
  // Nine digits reach at most 999999999, which still fits a signed 32-bit integer.
  if (word.empty() || word.size() > 9) return false;
  for (const char c : word)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

std::vector<std::string> LoadOpenings(const std::string& path) {
  std::vector<std::string> fens;
  std::ifstream file(path);
  if (!file) return fens;
  std::string line;
  while (std::getline(file, line)) {
    const std::vector<std::string_view> words = SplitWords(line);
    if (words.size() < 4) continue;
    std::string fen;
    for (std::size_t k = 0; k < 4; ++k) {
      fen.append(words[k]);
      fen += ' ';
    }
    // The clocks are there when both words after the four board fields are numbers; otherwise an operation
    // ("bm", "id", ...) follows and the clocks take their defaults.
    const bool clocks = words.size() >= 6 && IsCounter(words[4]) && IsCounter(words[5]);
    if (clocks) {
      fen.append(words[4]);
      fen += ' ';
      fen.append(words[5]);
    } else {
      fen += "0 1";
    }
    fens.push_back(std::move(fen));
  }
  return fens;
}
