#include "uci/search_commands.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "board/bitboard.h"
#include "board/zobrist.h"
#include "search/transposition_table.h"
#include "support/captured_output.h"
#include "support/engine/legal_move_texts.h"
#include "support/info_line.h"
#include "uci/command_loop.h"
#include "uci/session.h"
#include "uci/word_reader.h"

namespace {

constexpr std::uint64_t kEntriesPerMegabyte = 65536;

void SetOption(Session& session, const std::string& words) {
  WordReader reader(words);
  SetOptionCommand(session, reader);
}

TEST(SetOptionHash, BringsTheSizeIntoRangeAndIgnoresBadValues) {
  ZobristInit();
  BBInit();
  Session session;
  struct Case {
    const char* words;
    std::uint64_t megabytes;  // the table's size afterwards
  };
  const Case cases[] = {
      {"name Hash value 16", 16},
      {"name Hash value 0", 2},
      {"name Hash value 5", 5},
      {"name Hash value -7", 2},
      {"name Hash value 3MB", 3},
      {"name Hash value abc", 3},
      {"name Hash value 99999999999", 3},
      {"name Hash value", 3},
      {"name Hash", 3},
      {"name hash value 8", 3},
      {"name Clear Hash", 3},
      {"value Hash value 4", 4},
      {"name Hash value 6 MB", 6},  // a number option keeps its first word
  };
  for (const Case& c : cases) {
    SetOption(session, c.words);
    EXPECT_EQ(tTable.EntryCount(), c.megabytes * kEntriesPerMegabyte) << "setoption " << c.words;
  }
  tTable.SetSize(1);
}

// Every "go" below is searched on the loop's own thread, which nothing can stop from
// outside: a search there that never ends would hang the test program, which ends
// with a failure instead.
constexpr std::chrono::seconds kLoopDeadline{120};

struct RefusedRun {
  std::vector<std::string> lines;   // what the loop wrote
  std::set<std::string> legal;      // the legal moves of the position it ended with
  int threadsAsked = 0;             // how often a search thread was asked for
};

// Runs the command loop over the input with every search thread refused.
RefusedRun RunWithoutSearchThreads(const std::string& input) {
  static std::once_flag tables;
  std::call_once(tables, [] {
    ZobristInit();
    BBInit();
  });
  RefusedRun run;
  Session session([&run] {
    ++run.threadsAsked;
    return false;
  });
  std::istringstream in(input);
  const std::string out = CaptureStdout([&] {
    std::packaged_task<void()> loop([&] { RunCommandLoop(in, session); });
    std::future<void> done = loop.get_future();
    std::thread runner(std::move(loop));
    if (done.wait_for(kLoopDeadline) != std::future_status::ready) {
      std::fprintf(stderr, "The command loop still runs after %lld s of input:\n%s",
                   static_cast<long long>(kLoopDeadline.count()), input.c_str());
      std::_Exit(EXIT_FAILURE);
    }
    runner.join();
  });
  run.lines = SplitLines(out);
  run.legal = LegalMoveTexts(session.position);
  return run;
}

constexpr const char* kNoThread = "info string Could not start a search thread";

bool IsBestMove(const std::string& line) { return line.rfind("bestmove ", 0) == 0; }

long IndexOf(const std::vector<std::string>& lines, const std::string& line, long from = 0) {
  const auto found = std::find(lines.begin() + from, lines.end(), line);
  return found == lines.end() ? -1 : static_cast<long>(found - lines.begin());
}

// Every "go" still gets exactly one "bestmove", a legal move when there is one, from a
// search on the loop's thread that keeps the limits of its "go" and ends within a second
// whatever they allow. Under "infinite" the answer is held as on a search thread: it
// comes after the "isready" that follows, once "stop" is read.
TEST(GoWithoutASearchThread, EveryGoAnswersOnceWithALegalMove) {
  struct Case {
    const char* position;
    const char* go;
    bool held;
    const char* answer;  // the one answer there is; nullptr: any legal move
    int lastDepth;       // of the last "info depth" line; 0: any below kMaxDepth (a search cut short)
  };
  constexpr int kMaxDepth = 60;
  const Case cases[] = {
      {"position startpos", "go depth 3", false, nullptr, 3},
      {"position startpos", "go movetime 100", false, nullptr, 0},
      {"position startpos moves e2e4", "go wtime 1000 btime 1000", false, nullptr, 0},
      {"position startpos", "go infinite", true, nullptr, 0},
      // Limits that would search for hours end within the bound all the same.
      {"position startpos", "go depth 60", false, nullptr, 0},
      {"position startpos", "go wtime 2147483647 btime 2147483647", false, nullptr, 0},
      {"position startpos", "go movetime 2147483647", false, nullptr, 0},
      // Mate, then stalemate: no move to answer with.
      {"position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "go depth 3", false, "bestmove a1a1", 3},
      {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go infinite", true, "bestmove a1a1", 100},
  };
  for (const char* threads : {"1", "4"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.position) + ", " + c.go + ", Threads " + threads);
      const auto start = std::chrono::steady_clock::now();
      const RefusedRun run = RunWithoutSearchThreads(std::string("setoption name Threads value ") + threads + "\n" +
                                                     c.position + "\n" + c.go + "\nisready\n" +
                                                     (c.held ? "stop\n" : "") + "isready\n");
      const auto elapsed = std::chrono::steady_clock::now() - start;
      const std::vector<std::string>& lines = run.lines;
      EXPECT_EQ(run.threadsAsked, 1);
      ASSERT_EQ(std::count(lines.begin(), lines.end(), kNoThread), 1) << ::testing::PrintToString(lines);
      ASSERT_EQ(std::count_if(lines.begin(), lines.end(), IsBestMove), 1) << ::testing::PrintToString(lines);
      const long said = IndexOf(lines, kNoThread);
      const long answered = std::find_if(lines.begin(), lines.end(), IsBestMove) - lines.begin();
      const long firstReady = IndexOf(lines, "readyok");
      const long secondReady = IndexOf(lines, "readyok", firstReady + 1);
      ASSERT_GE(secondReady, 0) << ::testing::PrintToString(lines);
      // The line comes first, then the search's own lines.
      EXPECT_EQ(said, 0) << ::testing::PrintToString(lines);
      EXPECT_EQ(lines.at(1).rfind("info depth 1 ", 0), 0u) << ::testing::PrintToString(lines);
      // Searched for a bounded time, so that the loop reads its next line: a second, with
      // room for a slow, loaded machine.
      EXPECT_LT(elapsed, std::chrono::seconds(30));
      if (c.held) {
        EXPECT_LT(firstReady, answered) << "not held: " << ::testing::PrintToString(lines);
        EXPECT_LT(answered, secondReady) << "not let go by stop: " << ::testing::PrintToString(lines);
      } else {
        EXPECT_LT(answered, firstReady) << ::testing::PrintToString(lines);
      }
      const auto lastInfo = std::find_if(lines.rbegin(), lines.rend(),
                                         [](const std::string& line) { return line.rfind("info depth ", 0) == 0; });
      ASSERT_NE(lastInfo, lines.rend()) << ::testing::PrintToString(lines);
      const int lastDepth = std::stoi(InfoField(*lastInfo, "depth"));
      if (c.lastDepth != 0)
        EXPECT_EQ(lastDepth, c.lastDepth) << ::testing::PrintToString(lines);
      else
        EXPECT_LT(lastDepth, kMaxDepth) << ::testing::PrintToString(lines);
      const std::string& bestMove = lines.at(answered);
      if (c.answer)
        EXPECT_EQ(bestMove, c.answer);
      else
        EXPECT_EQ(run.legal.count(bestMove.substr(9)), 1u) << bestMove;
    }
  }
}

// The held answer of a "go infinite" searched on the loop's thread is let go by every
// command that stops a search, at that command.
TEST(GoWithoutASearchThread, AHeldAnswerGoesAtEveryCommandThatStopsASearch) {
  struct Case {
    const char* command;  // nullptr: the end of the input
    long answers;         // the "bestmove" lines, the held one first
  };
  const Case cases[] = {
      {"stop", 1},
      {"quit", 1},
      {nullptr, 1},
      {"go depth 1", 2},
      {"setoption name Hash value 2", 1},
      {"setoption name SyzygyPath value <empty>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command ? c.command : "the end of the input");
    const RefusedRun run = RunWithoutSearchThreads(std::string("position startpos\ngo infinite\nisready\n") +
                                                   (c.command ? std::string(c.command) + "\nisready\n" : ""));
    const std::vector<std::string>& lines = run.lines;
    ASSERT_EQ(std::count_if(lines.begin(), lines.end(), IsBestMove), c.answers) << ::testing::PrintToString(lines);
    const long held = std::find_if(lines.begin(), lines.end(), IsBestMove) - lines.begin();
    EXPECT_LT(IndexOf(lines, "readyok"), held) << ::testing::PrintToString(lines);
    EXPECT_EQ(run.legal.count(lines.at(held).substr(9)), 1u) << lines.at(held);
    // At the command: before anything that follows it.
    if (c.answers == 2) {
      EXPECT_LT(held, IndexOf(lines, kNoThread, 1)) << ::testing::PrintToString(lines);
    }
    const long nextReady = IndexOf(lines, "readyok", IndexOf(lines, "readyok") + 1);
    if (nextReady >= 0) {
      EXPECT_LT(held, nextReady) << ::testing::PrintToString(lines);
    }
  }
}

}  // namespace
