// The runner as a program: exit codes, the report and the PGN file.
#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "match_test_support.h"
#include "support/info_line.h"
#include "support/run_program.h"

namespace {

struct RunnerRun {
  int ExitCode = -1;
  std::string Output;  // standard output and standard error
};

// The runner with blank-separated arguments.
RunnerRun RunRunner(const std::string& arguments) {
  const RunResult run = RunProgram(RunnerPath(), "", WithArguments(Words(arguments)));
  return {run.status, run.output};
}

// A missing file gives an empty string, so a PGN that was never written shows up as failed counts,
// not as an error here.
std::string ReadFile(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(Runner, BadUsageExitsWithTwo) {
  // In turn: no arguments, no engines, engine paths that do not exist, and a game count that is
  // not a number. All must stop with the same exit code and the usage text.
  for (const std::string args : {"", "--games 2", "--engine1 /no/such --engine2 /no/such --games 2 --tc 1",
                                 "--engine1 /bin/sh --engine2 /bin/sh --games two --tc 1"}) {
    const RunnerRun run = RunRunner(args);
    EXPECT_EQ(run.ExitCode, 2) << args;
    EXPECT_NE(run.Output.find("brevand-match: "), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("Usage:"), std::string::npos) << run.Output;
  }
}

TEST(Runner, OpeningsThatDoNotServe) {
  ScratchDir scratch;
  const std::string book = scratch.Path() + "/book.epd";
  // The temporary stream is closed at the end of the statement, so the runner finds the complete
  // book.
  std::ofstream(book) << "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\n";
  const std::string engines = " --engine1 " + MatchEnginePath() + " --engine2 " + MatchEnginePath() + " --tc 1 ";
  // Two games share an opening with colours swapped, so 3 games need (3 + 1) / 2 = 2 openings, one
  // more than the book holds.
  RunnerRun run = RunRunner("--openings " + book + engines + "--games 3");
  EXPECT_EQ(run.ExitCode, 2) << run.Output;
  EXPECT_NE(run.Output.find("has 1 openings; 2 from number 0 are needed"), std::string::npos) << run.Output;
  run = RunRunner("--openings " + scratch.Path() + "/missing.epd" + engines + "--games 1");
  EXPECT_EQ(run.ExitCode, 2) << run.Output;
  EXPECT_NE(run.Output.find("no openings in"), std::string::npos) << run.Output;
}

TEST(Runner, EngineThatDoesNotAnswerExitsWithOne) {
  ScratchDir scratch;
  // /bin/true starts but ends without a word of UCI, so the arguments are accepted and the run
  // fails with 1, not with the 2 of bad usage.
  const RunnerRun run = RunRunner("--engine1 /bin/true --engine2 " + MatchEnginePath() + " --games 1 --tc 1");
  EXPECT_EQ(run.ExitCode, 1) << run.Output;
  EXPECT_NE(run.Output.find("engine1 (/bin/true) does not answer"), std::string::npos) << run.Output;
}

TEST(Runner, SmallMatchWithPgn) {
  ScratchDir scratch;
  const std::string book = scratch.Path() + "/book.epd";
  const std::string pgnPath = scratch.Path() + "/games.pgn";
  // The second opening has black to move and EPD operations after its fields.
  std::ofstream(book) << "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n"
                         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\n"
                         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - id \"x\";\n";
  // The grace keeps a busy machine from deciding a game on time: the games end at the
  // ply limit, drawn.
  const RunnerRun run = RunRunner("--engine1 " + MatchEnginePath() + " --engine2 " + MatchEnginePath() +
                                  " --name1 One --name2 Two --option Hash=1 --games 3 --start-opening 1 --tc 0.5+0.01"
                                  " --time-margin 60000 --max-plies 6 --concurrency 2 --openings " +
                                  book + " --pgn " + pgnPath);
  // Numbering starts at 0, so --start-opening 1 passes over the first line of the book and the
  // three games use the other two.
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  // The leading newline limits the count to lines that begin with Game.
  EXPECT_EQ(Count(run.Output, "\nGame "), 3) << run.Output;
  EXPECT_NE(run.Output.find("\nScore of One vs Two: "), std::string::npos) << run.Output;
  // Three draws are 1.5 points out of 3, hence 50.0%.
  EXPECT_NE(run.Output.find("One W/D/L: 0/3/0, score 50.0%"), std::string::npos) << run.Output;

  const std::string pgn = ReadFile(pgnPath);
  // Two games may run at once and finish in either order, so the PGN is checked by counts and by
  // searching, not by position in the file.
  EXPECT_EQ(Count(pgn, "[Event "), 3) << pgn;
  EXPECT_EQ(Count(pgn, "[PlyCount \"6\"]"), 3) << pgn;
  EXPECT_EQ(Count(pgn, "[Termination \"adjudication\"]"), 3) << pgn;
  EXPECT_EQ(Count(pgn, "[TimeControl \"0.5+0.01\"]"), 3) << pgn;
  // Openings 1, 1 (colours swapped), 2; the last EPD line got its clocks.
  for (const char* round :
       {"[Round \"1\"]\n[White \"One\"]\n[Black \"Two\"]", "[Round \"2\"]\n[White \"Two\"]\n[Black \"One\"]",
        "[Round \"3\"]\n[White \"One\"]\n[Black \"Two\"]"})
    EXPECT_NE(pgn.find(round), std::string::npos) << round << "\n" << pgn;
  EXPECT_EQ(Count(pgn, "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\"]"), 2) << pgn;
  EXPECT_EQ(Count(pgn, "[FEN \"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1\"]"), 1) << pgn;
  // Move text starts with 1... when Black moves first, which holds for the opening that two of the
  // games use.
  EXPECT_EQ(Count(pgn, "\n1... "), 2) << pgn;
}

}  // namespace
