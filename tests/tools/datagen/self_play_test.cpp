/*
 * Plays whole games with PlayGame at depth 2 and checks the GameRecord that comes back: how the
 * game ended, who won, how many searches it took and which positions became training lines.
 * ExpectWellFormed holds the rules for those lines and is applied to a normal game and to forced
 * endings alike.
 */
#include "tools/datagen/self_play.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/attacks.h"
#include "tools/common/fen_text.h"

namespace {

constexpr const char* kOpening = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";

// Every line names a playable position with a kept score and the game's result.
void ExpectWellFormed(const GameRecord& record) {
  // A record without lines passes, so a test that needs data checks for it itself. A failed ASSERT
  // leaves only this function, and the calling test goes on.
  for (const TrainingLine& line : record.lines) {
    Position position;
    ASSERT_TRUE(position.InitialiseFromFen(std::string_view(line.fen))) << line.fen;
    EXPECT_FALSE(IsInCheck(position)) << line.fen;
    EXPECT_LT(line.score, 9000) << line.fen;
    EXPECT_GT(line.score, -9000) << line.fen;
    EXPECT_EQ(line.result, record.result) << line.fen;
    // Rebuilding the text must give the same FEN. The move number is passed in from the last
    // field: for a FEN ending in "0 12", the text after the last blank is 12.
    EXPECT_EQ(FenText(position, std::stoi(line.fen.substr(line.fen.rfind(' ') + 1))), line.fen);
  }
}

TEST(PlayGame, ShallowGameIsWellFormedAndReproducible) {
  const SelfPlaySettings settings{2, 4, 12345};
  const GameRecord game = PlayGame(kOpening, 7, settings);
  ASSERT_NE(game.end, GameEnd::Broken);
  EXPECT_GT(game.plies, settings.randomPlies);
  EXPECT_LE(game.plies, kMaxGamePlies);
  // Random plies are played without a search. A win by adjudication adds one search whose move is
  // not played: with 4 random plies, 30 plies mean 26 searches, or 27 if adjudicated.
  EXPECT_EQ(game.searches, game.plies - settings.randomPlies + (game.end == GameEnd::WinAdjudicated ? 1 : 0));
  EXPECT_GT(game.nodes, 0u);
  EXPECT_FALSE(game.lines.empty());
  EXPECT_LE(game.lines.size(), static_cast<std::size_t>(game.searches));
  ExpectWellFormed(game);
  if (game.end == GameEnd::PlyLimit || (game.end == GameEnd::Rules && game.outcome != GameOutcome::Checkmate)) {
    EXPECT_EQ(game.result, GameResult::Draw);
  }

  // The same index and seed play the same game; another index gets other random plies.
  const GameRecord again = PlayGame(kOpening, 7, settings);
  EXPECT_EQ(again.lines, game.lines);
  EXPECT_EQ(again.nodes, game.nodes);
  const GameRecord other = PlayGame(kOpening, 8, settings);
  ASSERT_FALSE(other.lines.empty());
  EXPECT_NE(other.lines.front().fen, game.lines.front().fen);
}

TEST(PlayGame, EndsAndScores) {
  struct EndCase {
    const char* name;
    const char* fen;
    GameEnd end;
    GameResult result;
  };
  const EndCase cases[] = {
      // Mate in one: found, played, and its mate score keeps the position out of the data.
      {"white mates", "7k/8/6K1/8/8/8/8/6Q1 w - - 0 1", GameEnd::Rules, GameResult::WhiteWin},
      {"black mates", "6q1/8/8/8/8/6k1/8/7K b - - 0 1", GameEnd::Rules, GameResult::BlackWin},
      {"already mated", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", GameEnd::Rules, GameResult::WhiteWin},
      {"dead draw", "8/8/4k3/8/8/3K4/8/8 w - - 0 1", GameEnd::Rules, GameResult::Draw},
      // A whole army against a lone king, far from a mate that a shallow search sees.
      {"overwhelming material", "8/8/8/4k3/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", GameEnd::WinAdjudicated,
       GameResult::WhiteWin},
      {"overwhelming material for black", "rnbqkbnr/pppppppp/8/8/4K3/8/8/8 w - - 0 1", GameEnd::WinAdjudicated,
       GameResult::BlackWin},
  };
  for (const EndCase& c : cases) {
    // No random plies, so play starts from the very position in the table.
    const GameRecord game = PlayGame(c.fen, 0, SelfPlaySettings{2, 0, 1});
    EXPECT_EQ(game.end, c.end) << c.name;
    EXPECT_EQ(game.result, c.result) << c.name;
    ExpectWellFormed(game);
    if (c.end == GameEnd::Rules && c.result != GameResult::Draw) {
      EXPECT_EQ(game.outcome, GameOutcome::Checkmate) << c.name;
    }
    if (c.end == GameEnd::WinAdjudicated) {
      // The count starts with the first search, so a position won from the outset ends after
      // exactly kWinPlies of them.
      EXPECT_EQ(game.searches, kWinPlies) << c.name;
    }
  }
  EXPECT_TRUE(PlayGame("7k/8/6K1/8/8/8/8/6Q1 w - - 0 1", 0, SelfPlaySettings{2, 0, 1}).lines.empty());
}

TEST(PlayGame, UnplayableOpeningIsBroken) {
  EXPECT_EQ(PlayGame("not a fen", 0, SelfPlaySettings{2, 0, 1}).end, GameEnd::Broken);
  // An empty board has the shape of a FEN but no kings, and it must be refused just as the plain
  // text is.
  EXPECT_EQ(PlayGame("8/8/8/8/8/8/8/8 w - - 0 1", 0, SelfPlaySettings{2, 0, 1}).end, GameEnd::Broken);
}

}  // namespace
