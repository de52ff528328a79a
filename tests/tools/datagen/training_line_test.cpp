/*
 * Checks the text form of a training line, FEN | score | result, in both directions: good lines
 * must survive formatting and parsing unchanged, and bad ones must give an empty optional.
 */
#include "tools/datagen/training_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TrainingLine, FormatsAndReadsBack) {
  const TrainingLine lines[] = {
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 35, GameResult::Draw},
      {"8/8/4k3/8/8/3K4/8/R7 w - - 12 40", 1999, GameResult::WhiteWin},
      {"8/8/4k3/8/8/3K4/8/r7 b - - 0 3", -8999, GameResult::BlackWin},
      {"8/8/4k3/8/8/3K4/8/r7 b - - 0 3", 0, GameResult::Draw},
  };
  for (const TrainingLine& line : lines) {
    const std::string text = FormatTrainingLine(line);
    EXPECT_EQ(ParseTrainingLine(text), line) << text;
  }
  EXPECT_EQ(FormatTrainingLine(lines[0]), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1 | 35 | 0.5");
  // The result is White's share of the point, so a black win is written as 0.0.
  EXPECT_EQ(FormatTrainingLine(lines[2]), "8/8/4k3/8/8/3K4/8/r7 b - - 0 3 | -8999 | 0.0");
  // A carriage return at the end is allowed, so files with Windows line ends still parse.
  EXPECT_TRUE(ParseTrainingLine("8/8/4k3/8/8/3K4/8/R7 w - - 12 40 | 7 | 1.0\r").has_value());
}

TEST(TrainingLine, RejectsMalformedLines) {
  const char* bad[] = {
      "",
      "8/8/4k3/8/8/3K4/8/R7 w - - 12 40",
      "8/8/4k3/8/8/3K4/8/R7 w - - 12 40 | 7",
      "8/8/4k3/8/8/3K4/8/R7 w - - 12 | 7 | 1.0",
      "8/8/4k3/8/8/3K4/8/R7 w - - 12 40 1 | 7 | 1.0",
      "8/8/4k3/8/8/3K4/8/R7 w - - 12 40 | 7x | 1.0",
      "8/8/4k3/8/8/3K4/8/R7 w - - 12 40 |  | 1.0",
      "8/8/4k3/8/8/3K4/8/R7 w - - 12 40 | 99999999999 | 1.0",
      "8/8/4k3/8/8/3K4/8/R7 w - - 12 40 | 7 | 1",
      "8/8/4k3/8/8/3K4/8/R7 w - - 12 40 | 7 | 0.25",
      "8/8/4k3/8/8/3K4/8/R7 w - - 12 40 | 7 | 1.0 | 3",
  };
  // Between them the cases break the field count, the six FEN fields, the score's digits and
  // range, and the result's spelling: 1 and 0.25 fail where 1.0 passes.
  for (const char* text : bad) EXPECT_FALSE(ParseTrainingLine(text).has_value()) << text;
}

}  // namespace
