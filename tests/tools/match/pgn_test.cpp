/*
 * Compares the PGN text of hand-made game records with what the format needs: tags, move numbers,
 * the closing comment, the result and line wrapping. One record with Black to move first is the
 * base, and the other tests change the fields they need.
 */
#include "tools/match/pgn.h"

#include <sstream>

#include <gtest/gtest.h>

#include "board/board_types.h"

namespace {

// Move 5 starts with Black, so the four plies read "5... Nf6 6. e5 Nd5 7. Qf3".
GameRecord BlackFirstGame() {
  GameRecord game;
  game.Fen = "rnbqkb1r/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 5";
  game.Date = "2024.01.02";
  game.FirstMoveNumber = 5;
  game.WhiteMovesFirst = false;
  game.SanMoves = {"Nf6", "e5", "Nd5", "Qf3"};
  game.Result = "0-1";
  game.How = Termination::TimeForfeit;
  game.Reason = "White loses on time";
  game.Offender = WHITE;
  return game;
}

TEST(Pgn, WholeRecord) {
  const PgnTags tags{"test", "?", "3", "A \"quoted\"", "B", "10+0.1"};
  EXPECT_EQ(FormatPgn(BlackFirstGame(), tags),
            "[Event \"test\"]\n"
            "[Site \"?\"]\n"
            "[Date \"2024.01.02\"]\n"
            "[Round \"3\"]\n"
            "[White \"A \\\"quoted\\\"\"]\n"
            "[Black \"B\"]\n"
            "[Result \"0-1\"]\n"
            "[SetUp \"1\"]\n"
            "[FEN \"rnbqkb1r/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 5\"]\n"
            "[TimeControl \"10+0.1\"]\n"
            "[Termination \"time forfeit\"]\n"
            "[PlyCount \"4\"]\n"
            "\n"
            "5... Nf6 6. e5 Nd5 7. Qf3 {White loses on time} 0-1\n"
            "\n");
}

TEST(Pgn, WhiteFirstAndEmptyGames) {
  GameRecord game = BlackFirstGame();
  game.WhiteMovesFirst = true;
  game.FirstMoveNumber = 1;
  game.Result = "1/2-1/2";
  // A '}' would end the PGN comment early, so it comes out as ')', while the '{' may stay.
  game.Reason = "Draw by {odd} reason";
  std::string text = FormatPgn(game, PgnTags());
  EXPECT_NE(text.find("\n1. Nf6 e5 2. Nd5 Qf3 {Draw by {odd) reason} 1/2-1/2\n"), std::string::npos) << text;

  // With neither moves nor a reason, the result alone follows the tags.
  game.SanMoves.clear();
  game.Reason.clear();
  text = FormatPgn(game, PgnTags());
  EXPECT_NE(text.find("[PlyCount \"0\"]\n\n1/2-1/2\n\n"), std::string::npos) << text;
}

TEST(Pgn, LongGamesWrapAt80WithNumbersBesideTheirMoves) {
  GameRecord game = BlackFirstGame();
  game.WhiteMovesFirst = true;
  game.FirstMoveNumber = 1;
  // With White first, 301 plies end on White's move number 151.
  game.SanMoves.assign(301, "Nf3");
  const std::string text = FormatPgn(game, PgnTags());
  // The first empty line ends the tags, and adding 2 skips both newlines.
  std::istringstream lines(text.substr(text.find("\n\n") + 2));
  std::string line;
  int moveLines = 0;
  while (std::getline(lines, line) && !line.empty()) {
    ++moveLines;
    EXPECT_LE(line.size(), 80u) << line;
    // A line ending in '.' would mean a move number cut off from its move.
    EXPECT_NE(line.back(), '.') << line;
  }
  EXPECT_GT(moveLines, 10);
  std::string joined = text;
  // Newlines become spaces so that the search works wherever the lines were wrapped. The two
  // spaces at its end are the record's last two newlines.
  for (char& c : joined)
    if (c == '\n') c = ' ';
  EXPECT_NE(joined.find(" 151. Nf3 {White loses on time} 0-1  "), std::string::npos) << text;
}

}  // namespace
