/*
 * Drives the command loop with text from a string stream and compares what it prints, and the
 * session it leaves, with what is expected. Run feeds the input, captures standard output and
 * keeps the loop's return value. The session belongs to the fixture, so successive runs within a
 * test carry on from each other, while each test starts with a new one. Expected positions are
 * built separately by applying moves to a Position and are compared by Zobrist key.
 */
#include "uci/command_loop.h"

#include <gtest/gtest.h>

#include <iostream>
#include <mutex>
#include <sstream>

#include "board/bitboard.h"
#include "board/zobrist.h"
#include "support/captured_output.h"
#include "uci_reply.h"

namespace {

class CommandLoop : public testing::Test {
 protected:
  // Runs before the first fixture object, and so before the first Session, is constructed. The
  // once flag keeps the tables from being set up again when the suite is repeated in one process.
  static void SetUpTestSuite() {
    static std::once_flag once;
    std::call_once(once, [] {
      ZobristInit();
      BBInit();
    });
  }

  // Runs the loop over the given input; returns what it wrote.
  std::string Run(const std::string& input) {
    std::istringstream in(input);
    return CaptureStdout([&] { status_ = RunCommandLoop(in, session_); });
  }

  // The key of the start position after the moves. A move that is refused fails the test here, so
  // a mistake in an expected list does not pass unnoticed.
  static std::uint64_t KeyAfter(const std::vector<const char*>& moves) {
    Position position;
    for (const char* move : moves) EXPECT_TRUE(position.ApplyMove(std::string_view(move)));
    return position.GetZobristKey();
  }

  Session session_;
  // Starts at -1 so that a 0 can only have come from the loop.
  int status_ = -1;
};

TEST_F(CommandLoop, UciAndIsready) {
  const std::string uci = UciReply();
  // Leading blanks and further words do not matter to uci, and the end of input without quit also
  // returns 0.
  EXPECT_EQ(Run("uci\nisready\n  uci more words\n"), uci + "readyok\n" + uci);
  EXPECT_EQ(status_, 0);
}

TEST_F(CommandLoop, UnknownWordsAndEmptyLines) {
  // Command words are case-sensitive, and a blank line is answered as unknown too. The five lines
  // before quit give five replies; the uci after it is never read.
  EXPECT_EQ(Run("UCI\nIsready\n\n   \t\nfoo bar\nquit\nuci\n"),
            "Unknown command\nUnknown command\nUnknown command\nUnknown command\nUnknown command\n");
}

TEST_F(CommandLoop, SearchCommandsAreDispatchedNotUnknown) {
  EXPECT_EQ(Run("ucinewgame\nstop\nsetoption name Threads value 1\n"), "");
}

TEST_F(CommandLoop, LastLineWithoutLineFeedAndEndOfInput) {
  EXPECT_EQ(Run("isready"), "readyok\n");
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(Run("isready\nquit"), "readyok\n");
  EXPECT_EQ(Run("isready\r\n"), "readyok\n");
}

TEST_F(CommandLoop, PositionCommands) {
  const std::uint64_t start = KeyAfter({});
  // The moves are counted from the start position even for the FEN lines: the one FEN accepted
  // here is the start position, and a refused one falls back to it.
  struct Case {
    const char* line;
    std::vector<const char*> moves;  // from the start position
    const char* output;
  } cases[] = {
      {"position startpos moves e2e4 e7e5", {"e2e4", "e7e5"}, ""},
      {"position", {}, ""},
      {"position startpos", {}, ""},
      {"position startpos e2e4", {}, ""},
      {"position startpos moves", {}, ""},
      {"position nonsense moves e2e4", {}, ""},
      // A move text that names no legal move ends the list.
      {"position startpos moves e2e4 e2e4 e7e5", {"e2e4"}, ""},
      {"position startpos moves e2e4 e7e5 e1e3 g1f3 b8c6", {"e2e4", "e7e5"}, ""},
      // A word that is no move text is passed over, and the list goes on.
      {"position startpos moves e2e4 foo e7e5", {"e2e4", "e7e5"}, ""},
      {"position startpos moves e2e4 e7e5 x g1f3", {"e2e4", "e7e5", "g1f3"}, ""},
      {"position startpos moves i2i4 E7E5 e2 e9e1 d2d4 - d7d5", {"d2d4", "d7d5"}, ""},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 moves d2d4", {"d2d4"}, ""},
      // Refused FENs: the moves go on from the start position.
      {"position fen rnbqkbnr/pppppppp/8/8 w KQkq -", {}, "BAD FEN\n"},
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 7 moves e2e4", {"e2e4"}, "BAD FEN\n"},
      {"position fen 8/8/8 w - - 0 1 moves g1f3", {"g1f3"}, "BAD FEN\n"},
      {"position fen", {}, "BAD FEN\n"},
      {"position fen moves e2e4", {"e2e4"}, "BAD FEN\n"},
      {"position fen 8/8/8 w - - 0 1 moves g1f3 ? g8f6", {"g1f3", "g8f6"}, "BAD FEN\n"},
  };
  for (const Case& c : cases) {
    // Two moves are left behind first, so a line that failed to reset the session would show a
    // wrong key or two extra previous keys.
    Run("position startpos moves g1f3 g8f6\n");  // something to reset
    EXPECT_EQ(Run(std::string(c.line) + "\n"), c.output) << c.line;
    EXPECT_EQ(session_.position.GetZobristKey(), KeyAfter(c.moves)) << c.line;
    // One previous key for each move made: "e2e4 foo e7e5" leaves 2, as the passed-over word adds
    // none.
    EXPECT_EQ(session_.position.PreviousKeys.size(), c.moves.size()) << c.line;
  }
  Run("position startpos\n");
  EXPECT_EQ(session_.position.GetZobristKey(), start);
}

TEST_F(CommandLoop, PositionFromFenWithMoves) {
  EXPECT_EQ(Run("position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 moves e2e4 e8d7\n"), "");
  // KeyAfter begins at the start position, so this one is built by hand from the same FEN.
  Position expected;
  ASSERT_TRUE(expected.InitialiseFromFen(std::string_view("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1")));
  ASSERT_TRUE(expected.ApplyMove(std::string_view("e2e4")));
  ASSERT_TRUE(expected.ApplyMove(std::string_view("e8d7")));
  EXPECT_EQ(session_.position.GetZobristKey(), expected.GetZobristKey());
}

TEST_F(CommandLoop, PerftDepthWords) {
  // Depths run from 1 to 100, and anything else is dropped without a reply. 2147483648 is one more
  // than a 32-bit int holds.
  for (const char* line : {"perft", "perft abc", "perft 0", "perft -3", "perft 101", "perft 2147483648", "perft x5"})
    EXPECT_EQ(Run(std::string(line) + "\n"), "") << line;
  // Only the leading digits are read, so "2x" is depth 2: 20 replies to each of 20 moves make 400.
  // The text after " in " depends on the clock and is not compared.
  const std::string out = Run("perft 2x\n");
  EXPECT_EQ(out.substr(0, 10), "a2a3: 20\nb");
  EXPECT_NE(out.find("\nTotal nodes: 400 in "), std::string::npos) << out;
  // Counting must leave no moves behind in the session's position.
  EXPECT_EQ(session_.position.PreviousKeys.size(), 0u);
  // The deepest count the command takes: a side without a move has no path of any length.
  const std::string deepest = Run("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\nperft 100\n");
  // Black is stalemated, so no move is listed ahead of the blank line that opens the total.
  EXPECT_EQ(deepest.rfind("\nTotal nodes: 0 in ", 0), 0u) << deepest;
}

TEST_F(CommandLoop, PrintShowsTheProtocolPosition) {
  const std::string out = Run("position startpos moves e2e4\nprint\n");
  // Each square takes two characters, a blank and then the piece or another blank, so an empty
  // rank is its digit and 16 blanks. The trailing blanks are part of the output.
  EXPECT_EQ(out,
            "\n  A B C D E F G H\n8 r n b q k b n r\n7 p p p p p p p p\n6                \n5                \n"
            "4         P      \n3                \n2 P P P P   P P P\n1 R N B Q K B N R\n");
}

}  // namespace
