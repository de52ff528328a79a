/*
 * Turns training positions into lines of text and back, three parts split by '|'. Formatting joins
 * the stored values unchecked; parsing cuts at the bars, trims each part and gives nothing as soon
 * as one part is bad. The result texts are spelled out once for each direction, so a change to one
 * must be made in the other.
 */
#include "tools/datagen/training_line.h"

#include <charconv>
#include <vector>

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Counts a word at its first character, so a run of blanks separates fields only once: "w  KQkq"
// gives 2.
std::size_t CountFields(std::string_view text) {
  std::size_t fields = 0;
  bool inWord = false;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\t';
    if (!space && !inWord) ++fields;
    inWord = !space;
  }
  return fields;
}

}  // namespace

std::string_view ResultText(GameResult result) {
  switch (result) {
    case GameResult::WhiteWin: return "1.0";
    case GameResult::Draw: return "0.5";
    case GameResult::BlackWin: return "0.0";
  }
  return "0.5";
}

std::string FormatTrainingLine(const TrainingLine& line) {
  std::string text = line.fen;
  text += " | ";
  text += std::to_string(line.score);
  text += " | ";
  text += ResultText(line.result);
  return text;
}

std::optional<TrainingLine> ParseTrainingLine(std::string_view text) {
  const std::size_t first = text.find('|');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = text.find('|', first + 1);
  // Exactly two bars are accepted; a third one anywhere refuses the line.
  if (second == std::string_view::npos || text.find('|', second + 1) != std::string_view::npos) return std::nullopt;

  TrainingLine line;
  const std::string_view fen = Trim(text.substr(0, first));
  if (CountFields(fen) != 6) return std::nullopt;
  line.fen = std::string(fen);

  const std::string_view score = Trim(text.substr(first + 1, second - first - 1));
  const char* end = score.data() + score.size();
  const auto [stop, error] = std::from_chars(score.data(), end, line.score);
  // The number must fill the whole part: "-35" passes, while "+35", "3.5" and a value beyond 32
  // bits are refused.
  if (score.empty() || error != std::errc() || stop != end) return std::nullopt;

  const std::string_view result = Trim(text.substr(second + 1));
  if (result == "1.0") {
    line.result = GameResult::WhiteWin;
  } else if (result == "0.5") {
    line.result = GameResult::Draw;
  } else if (result == "0.0") {
    line.result = GameResult::BlackWin;
  } else {
    return std::nullopt;
  }
  return line;
}
