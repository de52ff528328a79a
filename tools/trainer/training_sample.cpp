/*
 * Turns text data lines into compact samples and makes their colour-flipped twins. ParseSampleLine
 * cuts a line at its two bars, checks the FEN's shape, lets PlacementInputs turn the board into
 * input indices, then fills score and result into that same sample. A malformed part ends the
 * parse with nothing, so a half-filled sample is not returned. The helpers work on views into the
 * caller's text and share no mutable state.
 */
#include "tools/trainer/training_sample.h"

#include <charconv>

namespace {

// A letter's position here is its piece kind, which fixes the input layout. The two colours stand
// in the same order, so a piece and its opposite lie 6 * 64 = 384 inputs apart, as MirrorInput
// relies on.
constexpr std::string_view PieceLetters = "PNBRQKpnbrqk";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A carriage return is dropped at the end only, so lines with CRLF endings still match the exact
// result strings.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Splits off the next blank-separated word; empty at the end.
std::string_view NextWord(std::string_view& text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

bool IsCount(std::string_view word) {
  if (word.empty()) return false;
  for (const char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The five fields after the placement: side to move, castling, en passant,
// half-move clock and move number. Only their shape is checked; the network
// does not read them.
bool OtherFieldsWellFormed(std::string_view rest) {
  const std::string_view side = NextWord(rest);
  const std::string_view castling = NextWord(rest);
  const std::string_view enPassant = NextWord(rest);
  const std::string_view halfMoves = NextWord(rest);
  const std::string_view moveNumber = NextWord(rest);
  // A missing field comes out as an empty word and fails the checks below; a surplus one is caught
  // here.
  if (!NextWord(rest).empty()) return false;
  if (side != "w" && side != "b") return false;
  if (castling.empty() || castling.find_first_not_of(castling == "-" ? "-" : "KQkq") != std::string_view::npos) {
    return false;
  }
  const bool enPassantOk = enPassant == "-" || (enPassant.size() == 2 && enPassant[0] >= 'a' && enPassant[0] <= 'h' &&
                                                (enPassant[1] == '3' || enPassant[1] == '6'));
  return enPassantOk && IsCount(halfMoves) && IsCount(moveNumber);
}

}  // namespace

std::optional<std::uint16_t> InputIndexOfPiece(char letter, unsigned square) {
  const std::size_t kind = PieceLetters.find(letter);
  if (kind == std::string_view::npos || square >= 64) return std::nullopt;
  // For example, 'n' is kind 7 and g8 is square 62, giving 7 * 64 + 62 = 510.
  return static_cast<std::uint16_t>(kind * 64 + square);
}

std::optional<TrainingSample> PlacementInputs(std::string_view placement) {
  TrainingSample sample;
  unsigned rank = 7;
  unsigned file = 0;
  for (const char c : placement) {
    if (c == '/') {
      // A slash must close a full rank, and refusing it on the last rank keeps the unsigned rank
      // from wrapping below zero.
      if (file != 8 || rank == 0) return std::nullopt;
      --rank;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += static_cast<unsigned>(c - '0');
      if (file > 8) return std::nullopt;
    } else {
      // Tested before the write below, so a 33rd piece cannot run past the array.
      if (file >= 8 || sample.inputCount == TrainingSample::MaxInputs) return std::nullopt;
      const std::optional<std::uint16_t> input = InputIndexOfPiece(c, rank * 8 + file);
      if (!input) return std::nullopt;
      sample.inputs[sample.inputCount++] = *input;
      ++file;
    }
  }
  if (rank != 0 || file != 8) return std::nullopt;
  return sample;
}

std::optional<TrainingSample> ParseSampleLine(std::string_view line) {
  const std::size_t first = line.find('|');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = line.find('|', first + 1);
  if (second == std::string_view::npos || line.find('|', second + 1) != std::string_view::npos) return std::nullopt;

  std::string_view fen = Trim(line.substr(0, first));
  const std::string_view placement = NextWord(fen);
  if (!OtherFieldsWellFormed(fen)) return std::nullopt;
  std::optional<TrainingSample> sample = PlacementInputs(placement);
  if (!sample) return std::nullopt;

  const std::string_view score = Trim(line.substr(first + 1, second - first - 1));
  const char* end = score.data() + score.size();
  const auto [stop, error] = std::from_chars(score.data(), end, sample->score);
  // Requiring the number to reach the end of the field rejects text such as "35cp" or "0.5";
  // from_chars also refuses a leading plus.
  if (score.empty() || error != std::errc() || stop != end) return std::nullopt;

  const std::string_view result = Trim(line.substr(second + 1));
  if (result == "1.0") {
    sample->resultHalves = 2;
  } else if (result == "0.5") {
    sample->resultHalves = 1;
  } else if (result == "0.0") {
    sample->resultHalves = 0;
  } else {
    return std::nullopt;
  }
  return sample;
}

TrainingSample MirrorSample(const TrainingSample& sample) {
  TrainingSample mirror = sample;
  // Input 510, a black knight on g8, becomes 126 and then 70, a white knight on g1. Slots keep
  // their places, so the mirror's inputs are no longer in rank 8 to rank 1 order.
  for (std::size_t i = 0; i < sample.inputCount; ++i) mirror.inputs[i] = MirrorInput(sample.inputs[i]);
  mirror.score = -sample.score;
  mirror.resultHalves = static_cast<std::uint8_t>(2 - sample.resultHalves);
  return mirror;
}
