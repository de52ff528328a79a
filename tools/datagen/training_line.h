#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A game's result from white's view, as the training data writes it: "1.0", "0.5" or "0.0".
enum class GameResult { WhiteWin, Draw, BlackWin };

std::string_view ResultText(GameResult result);

// One training position: `<FEN, 6 fields> | <score> | <result>`, the score in centipawns from white's view.
struct TrainingLine {
  std::string fen;
  std::int32_t score = 0;
  GameResult result = GameResult::Draw;

  bool operator==(const TrainingLine&) const = default;
};

std::string FormatTrainingLine(const TrainingLine& line);

// The line read back; nothing when it is not of that shape (a FEN of other than six fields, a score that is no
// integer, an unknown result). A trailing carriage return is allowed.
std::optional<TrainingLine> ParseTrainingLine(std::string_view text);
