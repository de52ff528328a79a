// The engine programs as a GUI sees them: each built level is started as a child process
// and talked to through pipes, and its replies are checked line by line.

#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "board/bitboard.h"
#include "board/move_generation.h"
#include "board/move_list.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "platform/available_memory.h"
#include "support/child_process.h"
#include "support/engine/legal_move_texts.h"
#include "support/engine/startup_line.h"
#include "support/info_line.h"
#include "support/programs.h"
#include "support/test_data.h"
#include "uci/command_loop.h"
#include "uci/session.h"
#include "uci_reply.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

#ifdef BREVAND_SANITIZE_BUILD
constexpr int kSlowdown = 10;
#else
constexpr int kSlowdown = 1;
#endif

// Long enough for any reply, so that only a hang runs into it.
constexpr std::chrono::milliseconds kReply = 30s * kSlowdown;
// "bench" searches 35 positions: seconds here, but minutes on a loaded machine or under
// a sanitizer or Wine; this still ends well inside the test's own time limit.
constexpr std::chrono::milliseconds kBench = 300s;

bool IsNumber(const std::string& word, bool signedNumber = false) {
  std::size_t i = signedNumber && !word.empty() && word[0] == '-' ? 1 : 0;
  if (i == word.size()) return false;
  for (; i < word.size(); ++i)
    if (word[i] < '0' || word[i] > '9') return false;
  return true;
}

// A whole move in coordinate notation: two squares and, only as a fifth letter, a promotion.
bool IsWholeMoveText(const std::string& word) {
  if (word.size() != 4 && word.size() != 5) return false;
  for (std::size_t i = 0; i < 4; i += 2)
    if (word[i] < 'a' || word[i] > 'h' || word[i + 1] < '1' || word[i + 1] > '8') return false;
  return word.size() == 4 || std::string_view("nbrq").find(word[4]) != std::string_view::npos;
}

// "info depth D seldepth S score cp|mate V time T nodes N nps R hashfull H tbhits B pv M1 .. MS ",
// with single blanks and a blank at the end.
bool IsInfoLineFormat(const std::string& line) {
  if (line.empty() || line.back() != ' ' || line.find("  ") != std::string::npos) return false;
  const std::vector<std::string> w = Words(line);
  if (w.size() < 20) return false;
  const char* const keys[] = {"info", "depth", nullptr, "seldepth", nullptr, "score"};
  for (std::size_t i = 0; i < 6; ++i)
    if (keys[i] ? w[i] != keys[i] : !IsNumber(w[i])) return false;
  if ((w[6] != "cp" && w[6] != "mate") || !IsNumber(w[7], true)) return false;
  const char* const counters[] = {"time", "nodes", "nps", "hashfull", "tbhits"};
  for (std::size_t i = 0; i < 5; ++i)
    if (w[8 + 2 * i] != counters[i] || !IsNumber(w[9 + 2 * i])) return false;
  if (w[18] != "pv" || w.size() - 19 != std::stoul(w[4])) return false;  // seldepth counts the pv
  return std::all_of(w.begin() + 19, w.end(), IsWholeMoveText);
}

bool IsBestMoveLineFormat(const std::string& line) {
  const std::vector<std::string> w = Words(line);
  return w.size() == 2 && w[0] == "bestmove" && IsWholeMoveText(w[1]) && line == "bestmove " + w[1];
}

bool IsBestMove(const std::string& line) { return line.rfind("bestmove ", 0) == 0; }
// A search's own "info" line; "info string" lines are replies.
bool IsInfo(const std::string& line) { return line.rfind("info ", 0) == 0 && line.rfind("info string ", 0) != 0; }

long Count(const Lines& lines, bool (*test)(const std::string&)) {
  return std::count_if(lines.begin(), lines.end(), test);
}

// The lines that are neither search "info" nor "bestmove": the replies of the command loop.
Lines Replies(const Lines& lines) {
  Lines replies;
  for (const std::string& line : lines)
    if (!IsInfo(line) && !IsBestMove(line)) replies.push_back(line);
  return replies;
}

bool IsDeepestInfo(const std::string& line) { return line.rfind("info depth 100 ", 0) == 0; }

// White mates with a1a8; black, stalemated, has no move at all. Searches of either reach
// depth 100 within moments.
const char* const kMateInOne = "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
const char* const kStalemate = "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

// The rank digit of the from-square of a "bestmove" line.
char FromRank(const std::string& bestMoveLine) { return bestMoveLine.at(std::string("bestmove ").size() + 1); }

// A thread that has just ended may linger a moment; wait for the count to settle.
int ThreadCountSettlingAt(const ChildProcess& engine, int expected) {
  int count = engine.ThreadCount();
  for (int i = 0; i < 200 && count != expected; ++i) {
    std::this_thread::sleep_for(10ms);
    count = engine.ThreadCount();
  }
  return count;
}

// What an engine that should be idle spends of the processor while a second engine
// searches ("go infinite") and gets kSearchingCpuMs of it. A search left running spends
// about as much as the second one, an engine that only waits next to nothing. The window
// is counted in the second engine's processor time rather than on a clock, so that a
// loaded machine, which gives both engines less, cannot hide a running search. Nothing
// where the system tells no processor time of another process (-1), or a figure that
// hardly grows while it searches: Wine gives every process the same slow figure.
constexpr long long kSearchingCpuMs = 1000;

std::optional<long long> CpuWhileAnotherSearches(const ChildProcess& idle, ChildProcess& searching) {
  searching.Send("go infinite");
  searching.Send("isready");
  EXPECT_TRUE(searching.ReadUntilLine("readyok", kReply).has_value());
  const long long idleBefore = idle.CpuMs();
  const long long searchingBefore = searching.CpuMs();
  const auto start = std::chrono::steady_clock::now();
  long long searched = 0;
  bool told = idleBefore >= 0 && searchingBefore >= 0;
  while (told && searched < kSearchingCpuMs && std::chrono::steady_clock::now() - start < kReply) {
    std::this_thread::sleep_for(10ms);
    searched = searching.CpuMs() - searchingBefore;
    // However loaded the machine, a search gets a twentieth of a processor in a second.
    told = searched >= 50 || std::chrono::steady_clock::now() - start < 1s;
  }
  const long long idleAfter = idle.CpuMs();
  searching.Send("stop");
  EXPECT_TRUE(searching.ReadUntil(IsBestMove, kReply).has_value());
  if (!told) return std::nullopt;
  EXPECT_GE(searched, kSearchingCpuMs) << "the searching engine got too little processor time in " << kReply.count()
                                       << " ms";
  return idleAfter - idleBefore;
}

void ExpectIdleWhileAnotherSearches(const ChildProcess& idle, ChildProcess& searching) {
  if (const auto spent = CpuWhileAnotherSearches(idle, searching)) {
    EXPECT_LT(*spent, 150) << "ms of processor time while another engine's search got " << kSearchingCpuMs;
  }
}

class Protocol : public ::testing::TestWithParam<std::string> {
 protected:
  // A started engine that has written its start-up line.
  std::unique_ptr<ChildProcess> Launch() {
    auto engine = std::make_unique<ChildProcess>(EnginePath(GetParam()));
    EXPECT_TRUE(engine->Started()) << engine->StartError();
    EXPECT_EQ(engine->ReadLine(kReply), StartupLineOf(GetParam()));
    return engine;
  }

  // Sends "isready" and returns every line up to and including "readyok".
  static Lines Sync(ChildProcess& engine, std::chrono::milliseconds timeout = kReply) {
    engine.Send("isready");
    Lines seen;
    auto lines = engine.ReadUntil([](const std::string& line) { return line == "readyok"; }, timeout, &seen);
    EXPECT_TRUE(lines.has_value()) << "no readyok; got " << ::testing::PrintToString(seen);
    return lines.value_or(seen);
  }

  // "go infinite", and the sign that it runs: "readyok" comes, "bestmove" does not.
  static void StartInfinite(ChildProcess& engine) {
    engine.Send("go infinite");
    EXPECT_EQ(Count(Sync(engine), IsBestMove), 0);
  }

  static Lines UntilBestMove(ChildProcess& engine) {
    Lines seen;
    auto lines = engine.ReadUntil(IsBestMove, kReply, &seen);
    EXPECT_TRUE(lines.has_value()) << "no bestmove; got " << ::testing::PrintToString(seen);
    if (lines) {
    EXPECT_TRUE(IsBestMoveLineFormat(lines->back())) << lines->back();
  }
    return lines.value_or(seen);
  }

  // "quit", then the rest of the output, and the exit status 0.
  static Lines Quit(ChildProcess& engine) {
    engine.Send("quit");
    return Finish(engine);
  }

  static Lines Finish(ChildProcess& engine) {
    const auto rest = engine.ReadToEnd(kReply);
    EXPECT_TRUE(rest.has_value()) << "the output did not end";
    EXPECT_EQ(engine.WaitForExit(kReply), 0);
    return rest.value_or(Lines{});
  }
};

TEST_P(Protocol, UciBlockAndReadyok) {
  auto engine = Launch();
  engine->Send("uci");
  EXPECT_EQ(engine->ReadUntilLine("uciok", kReply), UciReplyLines());
  EXPECT_EQ(Sync(*engine), Lines{"readyok"});
  EXPECT_EQ(Quit(*engine), Lines{});
}

TEST_P(Protocol, InfiniteSearchAnswersIsreadyAndStopGivesOneBestMove) {
  auto engine = Launch();
  StartInfinite(*engine);
  std::this_thread::sleep_for(300ms);
  // Still searching: answered at once, and no bestmove yet.
  const auto asked = std::chrono::steady_clock::now();
  const Lines during = Sync(*engine);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s * kSlowdown);
  EXPECT_EQ(Count(during, IsBestMove), 0);
  EXPECT_EQ(Replies(during), Lines{"readyok"});

  engine->Send("stop");
  const Lines stopped = UntilBestMove(*engine);
  for (const std::string& line : stopped) {
    if (IsInfo(line)) {
      EXPECT_TRUE(IsInfoLineFormat(line)) << line;
    }
  }
  // A second "stop" with no search running says nothing.
  engine->Send("stop");
  const Lines after = Sync(*engine);
  EXPECT_EQ(after, Lines{"readyok"});
  EXPECT_EQ(Count(Quit(*engine), IsBestMove), 0);
}

TEST_P(Protocol, InfiniteSearchThatEndsByItselfHoldsItsBestMoveUntilStop) {
  auto engine = Launch();
  const auto searching = Launch();
  struct Case {
    const char* position;
    const char* bestMove;
  };
  for (const Case& c : {Case{kMateInOne, "bestmove a1a8"}, Case{kStalemate, "bestmove a1a1"}}) {
    SCOPED_TRACE(c.position);
    engine->Send(c.position);
    engine->Send("go infinite");
    // The deepest iteration is reported: the search has nothing left to do.
    Lines seen;
    const auto searched = engine->ReadUntil(IsDeepestInfo, kReply, &seen);
    ASSERT_TRUE(searched.has_value()) << ::testing::PrintToString(seen);
    EXPECT_EQ(Count(*searched, IsBestMove), 0);
    // It waits without spending the processor, and the loop goes on answering.
    ExpectIdleWhileAnotherSearches(*engine, *searching);
    ASSERT_EQ(Sync(*engine), Lines{"readyok"});
    // "stop" gives exactly one bestmove.
    engine->Send("stop");
    EXPECT_EQ(UntilBestMove(*engine), Lines{c.bestMove});
    EXPECT_EQ(Sync(*engine), Lines{"readyok"});
  }
  // A time limit, however large, is no "infinite": the answer comes when the search ends.
  engine->Send(kMateInOne);
  engine->Send("go movetime 2147483647");
  EXPECT_EQ(UntilBestMove(*engine).back(), "bestmove a1a8");
  EXPECT_EQ(Quit(*engine), Lines{});
  EXPECT_EQ(Quit(*searching), Lines{});
}

// Each way of ending searches also ends the wait of a held "go infinite".
TEST_P(Protocol, EveryCommandThatStopsSearchesReleasesAHeldBestMove) {
  struct Case {
    const char* command;  // nullptr: the end of input
    bool ends;
    bool benchResult;  // the command's own result comes after the bestmove
  };
  const Case cases[] = {
      {"stop", false, false},
      {"setoption name Hash value 4", false, false},
      {"setoption name SyzygyPath value <empty>", false, false},
      {"bench", false, true},
      {"quit", true, false},
      {nullptr, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command ? c.command : "end of input");
#ifdef BREVAND_THREAD_SANITIZE_BUILD
    if (c.benchResult) continue;
#endif
    auto engine = Launch();
    engine->Send(kMateInOne);
    engine->Send("go infinite");
    ASSERT_TRUE(engine->ReadUntil(IsDeepestInfo, kReply).has_value());
    if (c.command)
      engine->Send(c.command);
    else
      engine->CloseInput();
    if (c.ends) {
      EXPECT_EQ(Finish(*engine), Lines{"bestmove a1a8"});
    } else {
      EXPECT_EQ(UntilBestMove(*engine), Lines{"bestmove a1a8"});
      const Lines rest = Sync(*engine, c.benchResult ? kBench : kReply);
      ASSERT_EQ(rest.size(), c.benchResult ? 2u : 1u) << ::testing::PrintToString(rest);
      if (c.benchResult) {
        EXPECT_TRUE(std::regex_match(rest.front(), std::regex("[0-9]+ nodes [0-9]+ nps"))) << rest.front();
      }
      EXPECT_EQ(rest.back(), "readyok");
      EXPECT_EQ(Quit(*engine), Lines{});
    }
  }
}

// A search leaves entries of its root's age in the table; the first "info" line of a
// second search from the same root counts them in hashfull, unless the table was emptied
// in between. The first search is stopped once it has reported a depth that fills some
// of the counted slots, however long that takes ("go depth" would empty the table first).
TEST_P(Protocol, UciNewGameAndClearHashEmptyTheTable) {
  struct Case {
    const char* between;  // nullptr: nothing
    bool emptied;
  };
  const Case cases[] = {{nullptr, false}, {"ucinewgame", true}, {"setoption name Clear Hash", true}};
  const auto filled = [](const std::string& line) { return line.rfind("info depth 10 ", 0) == 0; };
  auto engine = Launch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.between ? c.between : "nothing in between");
    engine->Send("position startpos");
    engine->Send("go infinite");
    Lines seen;
    const auto searched = engine->ReadUntil(filled, kReply, &seen);
    ASSERT_TRUE(searched.has_value()) << ::testing::PrintToString(seen);
    ASSERT_NE(InfoField(searched->back(), "hashfull"), "0") << "the first search filled nothing";
    engine->Send("stop");
    UntilBestMove(*engine);
    if (c.between) engine->Send(c.between);
    engine->Send("position startpos");
    engine->Send("go movetime 500");
    const Lines second = UntilBestMove(*engine);
    ASSERT_GE(second.size(), 2u);
    ASSERT_EQ(second.front().rfind("info depth 1 ", 0), 0u) << second.front();
    // From an empty table, depth 1 of the start position writes none of the counted slots.
    EXPECT_EQ(InfoField(second.front(), "hashfull") == "0", c.emptied) << second.front();
  }
  EXPECT_EQ(Quit(*engine), Lines{});
}

TEST_P(Protocol, MovetimeEndsWithinWideMargins) {
  auto engine = Launch();
  const auto start = std::chrono::steady_clock::now();
  engine->Send("go movetime 500");
  const Lines lines = UntilBestMove(*engine);
  const auto took = std::chrono::steady_clock::now() - start;
  // Iterations end once half the time is gone and are cut at 400 ms.
  EXPECT_GE(took, 150ms);
  EXPECT_LE(took, 3000ms * kSlowdown);
  EXPECT_GE(Count(lines, IsInfo), 1);
  EXPECT_EQ(Quit(*engine), Lines{});
}

TEST_P(Protocol, DepthSearchReportsEveryDepthThenBestMove) {
  auto engine = Launch();
  engine->Send("position startpos moves e2e4 e7e5");
  engine->Send("go depth 5");
  const Lines lines = UntilBestMove(*engine);
  ASSERT_EQ(lines.size(), 6u) << ::testing::PrintToString(lines);
  for (int depth = 1; depth <= 5; ++depth) {
    const std::string& line = lines[static_cast<std::size_t>(depth - 1)];
    EXPECT_TRUE(IsInfoLineFormat(line)) << line;
    EXPECT_EQ(line.rfind("info depth " + std::to_string(depth) + " seldepth ", 0), 0u) << line;
  }
  const char rank = FromRank(lines.back());
  EXPECT_TRUE(rank == '1' || rank == '2') << "white is to move: " << lines.back();
  EXPECT_EQ(Quit(*engine), Lines{});
}

TEST_P(Protocol, QuitDuringSearchWritesBestMoveAndExits) {
  auto engine = Launch();
  StartInfinite(*engine);
  const Lines rest = Quit(*engine);
  EXPECT_EQ(Count(rest, IsBestMove), 1) << ::testing::PrintToString(rest);
  ASSERT_FALSE(rest.empty());
  EXPECT_TRUE(IsBestMoveLineFormat(rest.back())) << rest.back();
}

TEST_P(Protocol, EndOfInputDuringSearchWritesBestMoveAndExits) {
  auto engine = Launch();
  StartInfinite(*engine);
  engine->CloseInput();
  const Lines rest = Finish(*engine);
  EXPECT_EQ(Count(rest, IsBestMove), 1) << ::testing::PrintToString(rest);
}

TEST_P(Protocol, SearchKeepsThePositionItStartedWith) {
  auto engine = Launch();
  // The "position" right after "go" must not reach the search: black is to move there.
  engine->Send("position startpos moves e2e4");
  engine->Send("go depth 4");
  engine->Send("position startpos");
  const char rank = FromRank(UntilBestMove(*engine).back());
  EXPECT_TRUE(rank == '7' || rank == '8') << "black is to move";
  // And a "stop" right after "go" always stops that search.
  for (int i = 0; i < 5; ++i) {
    engine->Send("go infinite");
    engine->Send("stop");
    UntilBestMove(*engine);
  }
  EXPECT_EQ(Sync(*engine), Lines{"readyok"});
  EXPECT_EQ(Quit(*engine), Lines{});
}

TEST_P(Protocol, UciNewGameSetsTheStartPosition) {
  auto engine = Launch();
  engine->Send("position startpos moves e2e4");
  engine->Send("ucinewgame");
  engine->Send("go depth 2");
  const char rank = FromRank(UntilBestMove(*engine).back());
  EXPECT_TRUE(rank == '1' || rank == '2') << "a white move after ucinewgame";

  // A running search goes on through "ucinewgame".
  StartInfinite(*engine);
  engine->Send("ucinewgame");
  EXPECT_EQ(Count(Sync(*engine), IsBestMove), 0);
  engine->Send("stop");
  UntilBestMove(*engine);
  EXPECT_EQ(Quit(*engine), Lines{});
}

TEST_P(Protocol, ThreadsOptionSetsTheWorkersOfTheNextSearch) {
  auto engine = Launch();
  // The default search, of one worker, gives the count of every other thread (the loop,
  // the search thread, and any helper a sanitizer runtime starts with the first thread).
  StartInfinite(*engine);
  const int others = engine->ThreadCount() - 1;
  ASSERT_GT(others, 0);
  engine->Send("stop");
  UntilBestMove(*engine);

  struct Case {
    const char* option;
    int workers;
  };
  const Case cases[] = {
      {"setoption name Threads value 1000", 64},
      {"setoption name Threads value 0", 1},
      {"setoption name Threads value 4", 4},
      {"setoption name Threads value four", 4},
      {"setoption name Threads value 99999999999", 4},
      {"setoption name Threads value", 4},
      {"setoption name Threads", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    engine->Send(c.option);
    StartInfinite(*engine);
    EXPECT_EQ(ThreadCountSettlingAt(*engine, others + c.workers), others + c.workers);
    engine->Send("stop");
    UntilBestMove(*engine);
  }
  // A Threads value during a search changes nothing there and stops nothing.
  StartInfinite(*engine);
  engine->Send("setoption name Threads value 2");
  EXPECT_EQ(Count(Sync(*engine), IsBestMove), 0);
  EXPECT_EQ(ThreadCountSettlingAt(*engine, others + 4), others + 4);
  EXPECT_EQ(Count(Quit(*engine), IsBestMove), 1);
}

TEST_P(Protocol, HashAndSyzygyPathWaitForTheSearchButBadValuesStopNothing) {
  auto engine = Launch();
  const std::string syzygy = TestDataPath("syzygy");
  StartInfinite(*engine);
  for (const char* bad : {"setoption name Hash", "setoption name Hash value", "setoption name Hash value abc",
                          "setoption name Hash value 99999999999", "setoption name hash value 64",
                          "setoption name Clear Hash"}) {
    SCOPED_TRACE(bad);
    engine->Send(bad);
    const Lines lines = Sync(*engine);
    EXPECT_EQ(Count(lines, IsBestMove), 0);
    EXPECT_EQ(Replies(lines), Lines{"readyok"});
  }
  // A good value stops the search, and its bestmove comes before the next reply.
  engine->Send("setoption name Hash value 0");
  Lines lines = Sync(*engine);
  EXPECT_EQ(Count(lines, IsBestMove), 1);
  EXPECT_EQ(Replies(lines), Lines{"readyok"});

  StartInfinite(*engine);
  engine->Send("setoption name SyzygyPath value " + syzygy);
  lines = Sync(*engine);
  EXPECT_EQ(Count(lines, IsBestMove), 1);
  const Lines found = {"info string Found 35 WDL, 0 DTM and 35 DTZ tablebase files.", "readyok"};
  EXPECT_EQ(Replies(lines), found);
  // The tables are replaced only after the search has ended.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(IsBestMove(lines.at(lines.size() - 3))) << ::testing::PrintToString(lines);

  engine->Send("setoption name SyzygyPath value <empty>");
  EXPECT_EQ(Sync(*engine), Lines{"readyok"});
  engine->Send("go depth 3");
  UntilBestMove(*engine);
  EXPECT_EQ(Quit(*engine), Lines{});
}

TEST_P(Protocol, HashBeyondMemoryIsRefusedAndTheOldTableServes) {
  // The engine asks the same question before it takes a table.
  if (platform::AvailableMemoryBytes() >= std::uint64_t{256} << 30)
    GTEST_SKIP() << "this machine could hold the largest table";
  auto engine = Launch();
  engine->Send("setoption name Hash value 999999");
  const Lines lines = Sync(*engine);
  ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0].rfind("info string ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("262144"), std::string::npos) << "brought down to the maximum: " << lines[0];
  engine->Send("go depth 4");
  EXPECT_EQ(Count(UntilBestMove(*engine), IsInfo), 4);
  EXPECT_EQ(Quit(*engine), Lines{});
}

// Queens everywhere: the only legal move, c8b8, takes many seconds to search at depth 1,
// most of them in the quiescence search of the captures.
const char* const kCrowded = "position fen 2K1QNQ1/n1rq1q2/6nq/1BQ3Q1/3QqQ2/qqNRb1q1/2Q1QB1R/kqrqb2Q w - - 0 1";

// However long the first iteration would take, a clock that runs out and "stop" and
// "quit" end it at once, and it still reports what it searched.
TEST_P(Protocol, CrowdedPositionAnswersInTime) {
  struct Case {
    const char* go;
    const char* end;  // sent 300 ms after "go"; nullptr: nothing
  };
  const Case cases[] = {{"go movetime 10", nullptr}, {"go infinite", "stop"}, {"go infinite", "quit"}};
  for (const char* threads : {"1", "4"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.go) + ", then " + (c.end ? c.end : "nothing") + ", Threads " + threads);
      auto engine = Launch();
      engine->Send(std::string("setoption name Threads value ") + threads);
      engine->Send(kCrowded);
      engine->Send(c.go);
      auto asked = std::chrono::steady_clock::now();
      if (c.end) {
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(Count(Sync(*engine), IsBestMove), 0) << "ended before " << c.end;
        asked = std::chrono::steady_clock::now();
        engine->Send(c.end);
      }
      Lines seen;
      const auto lines = engine->ReadUntil(IsBestMove, kReply, &seen);
      ASSERT_TRUE(lines.has_value()) << ::testing::PrintToString(seen);
      EXPECT_LT(std::chrono::steady_clock::now() - asked, 2s);
      ASSERT_EQ(lines->size(), 2u) << ::testing::PrintToString(*lines);
      EXPECT_TRUE(IsInfoLineFormat(lines->front())) << lines->front();
      EXPECT_EQ(lines->front().rfind("info depth 1 ", 0), 0u) << lines->front();
      EXPECT_EQ(InfoField(lines->front(), "pv"), "c8b8") << lines->front();
      EXPECT_EQ(lines->back(), "bestmove c8b8");
      if (c.end && std::string(c.end) == "quit") {
        EXPECT_EQ(Finish(*engine), Lines{});
      } else {
        EXPECT_EQ(Quit(*engine), Lines{});
      }
    }
  }
}

// The level the stop races run on: the fastest one built (the races lie in code that
// every level shares).
std::string RaceLevel() {
  const std::vector<std::string> levels = BuiltLevels();
  for (const std::string& level : levels)
    if (level == "avx2-bmi2") return level;
  return levels.front();
}

// The legal moves of the position that a "position" line sets, found by the engine's
// own command loop run here.
std::set<std::string> LegalMovesAfter(const std::string& positionLine) {
  static std::once_flag tables;
  std::call_once(tables, [] {
    ZobristInit();
    BBInit();
  });
  Session session;
  std::istringstream input(positionLine + "\n");
  RunCommandLoop(input, session);
  return LegalMoveTexts(session.position);
}

// Commands that a GUI stepping through a game writes in one go, without waiting for a
// "bestmove": every search that runs or holds its answer when a "stop" or the next "go"
// is read must answer at once, each answer in the order of the "go"s and legal in its
// own position, and a later search must not be stopped by an earlier one.
struct StopRace {
  const char* name;
  Lines held;   // sent first: a search that reaches its last depth and holds its answer
  Lines burst;  // written at once
  bool lastRunsUntilStop;  // the burst ends with a "go infinite", which the test stops
};

const StopRace kStopRaces[] = {
    {"StopThenGoInfinite",
     {},
     {"position startpos", "go infinite", "stop", "position startpos moves e2e4", "go infinite"},
     true},
    // The stopped search's own clock and stop vote must not reach the next search.
    {"StopTimedThenGoInfinite",
     {},
     {"position startpos", "go wtime 1000 btime 1000", "stop", "position startpos moves e2e4", "go infinite"},
     true},
    {"HeldThenGoDepthAndStop", {kMateInOne, "go infinite"}, {"position startpos", "go depth 3", "stop"}, false},
    {"HeldThenGoInfinite", {kMateInOne, "go infinite"}, {"position startpos moves e2e4", "go infinite"}, true},
};

#ifdef BREVAND_SANITIZE_BUILD
constexpr int kRaceRepetitions = 6;
#else
constexpr int kRaceRepetitions = 30;
#endif

// Long enough after its start that the stopped search's clock (50 ms of 1000) has run
// out and its vote has been cast.
constexpr std::int64_t kLiveMs = 100;

class StopRaces : public ::testing::TestWithParam<std::tuple<int, StopRace>> {};

TEST_P(StopRaces, EveryGoGetsOneLegalBestMoveInOrder) {
  const auto& [threads, race] = GetParam();
  // The position of every "go", in order.
  std::vector<std::set<std::string>> legal;
  std::string positionLine = "position startpos";
  for (const Lines* lines : {&race.held, &race.burst}) {
    for (const std::string& line : *lines) {
      if (line.rfind("position ", 0) == 0) positionLine = line;
      if (line.rfind("go", 0) == 0) legal.push_back(LegalMovesAfter(positionLine));
    }
  }
  const std::size_t goes = legal.size();

  ChildProcess engine(EnginePath(RaceLevel()));
  ASSERT_TRUE(engine.Started()) << engine.StartError();
  ASSERT_EQ(engine.ReadLine(kReply), StartupLineOf(RaceLevel()));
  engine.Send("setoption name Threads value " + std::to_string(threads));

  for (int run = 0; run < kRaceRepetitions; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Lines all;
    Lines seen;
    if (!race.held.empty()) {
      for (const std::string& line : race.held) engine.Send(line);
      const auto held = engine.ReadUntil(IsDeepestInfo, kReply, &seen);
      ASSERT_TRUE(held.has_value()) << ::testing::PrintToString(seen);
      all = *held;
    }
    std::string burst;
    for (const std::string& line : race.burst) burst += line + "\n";
    engine.SendRaw(burst);

    long answered = Count(all, IsBestMove);
    if (race.lastRunsUntilStop) {
      // Every earlier search answers without a further "stop", and the last one goes on
      // searching: it still reports iterations well after the earlier ones have ended.
      const auto running = engine.ReadUntil(
          [&](const std::string& line) {
            if (IsBestMove(line)) ++answered;
            return answered == static_cast<long>(goes) - 1 && IsInfo(line) &&
                   std::stoll(InfoField(line, "time")) >= kLiveMs;
          },
          kReply, &seen);
      ASSERT_TRUE(running.has_value()) << ::testing::PrintToString(seen);
      all.insert(all.end(), running->begin(), running->end());
      engine.Send("stop");
    }
    seen.clear();
    const auto rest = engine.ReadUntil(
        [&](const std::string& line) { return IsBestMove(line) && ++answered == static_cast<long>(goes); }, kReply,
        &seen);
    ASSERT_TRUE(rest.has_value()) << ::testing::PrintToString(all) << ::testing::PrintToString(seen);
    all.insert(all.end(), rest->begin(), rest->end());
    // Nothing more: one answer per "go".
    engine.Send("isready");
    ASSERT_EQ(engine.ReadUntilLine("readyok", kReply), Lines{"readyok"});

    // Each search's lines: depths 1, 2, 3, ... from one search alone, then its answer,
    // legal in its own position.
    std::size_t search = 0;
    int depth = 0;
    for (const std::string& line : all) {
      if (IsInfo(line)) {
        EXPECT_EQ(InfoField(line, "depth"), std::to_string(depth + 1)) << "search " << search << ": " << line;
        depth = std::stoi(InfoField(line, "depth"));
        continue;
      }
      ASSERT_TRUE(IsBestMoveLineFormat(line)) << line;
      ASSERT_LT(search, goes);
      EXPECT_GE(depth, 1) << "search " << search << " answered without an iteration";
      EXPECT_TRUE(legal[search].count(Words(line)[1])) << "search " << search << ": " << line;
      ++search;
      depth = 0;
    }
    EXPECT_EQ(search, goes);
  }

  // No search is left running after the last answer.
  ChildProcess searching(EnginePath(RaceLevel()));
  ASSERT_TRUE(searching.Started()) << searching.StartError();
  ASSERT_EQ(searching.ReadLine(kReply), StartupLineOf(RaceLevel()));
  ExpectIdleWhileAnotherSearches(engine, searching);
  for (ChildProcess* program : {&engine, &searching}) {
    program->Send("quit");
    EXPECT_TRUE(program->ReadToEnd(kReply).has_value());
    EXPECT_EQ(program->WaitForExit(kReply), 0);
  }
}

// Lines a GUI or a person may send by mistake. After each the engine answers "isready",
// and a search it started ends with one "bestmove" (after "stop" where its time is long).
struct Malformed {
  const char* name;
  std::string text;  // sent as it is, line ends included
  bool searches;
  Lines replies;  // what the loop answers, "info" and "bestmove" lines left out
};

const Malformed kMalformed[] = {
    {"DepthNotANumber", "go depth abc\n", true, {}},
    {"WtimeNotANumber", "go wtime abc btime 5000\n", true, {}},
    {"MovetimeTooLarge", "go movetime 99999999999\n", true, {}},
    {"WtimeTooLarge", "go wtime 99999999999\n", true, {}},
    {"LimitWithoutNumber", "go movetime\n", true, {}},
    {"SignWithoutDigits", "go movetime -\n", true, {}},
    {"NumberRunsIntoWord", "go movetime 100depth 1\n", true, {}},
    {"MovestogoMinusOne", "go wtime 1000 movestogo -1\n", true, {}},
    {"MovestogoLargest", "go wtime 1000 movestogo 2147483647\n", true, {}},
    {"HugeClockOneMoveToGo", "go wtime 2000000000 movestogo 1\n", true, {}},
    {"HugeIncrement", "go wtime 16 winc 2147483647\n", true, {}},
    {"SmallestClockMovestogoMinusTwo", "go wtime -2147483648 movestogo -2\n", true, {}},
    {"BlackClocksHuge", "position startpos moves e2e4\ngo btime 2147483647 binc 2147483647 movestogo 0\n", true, {}},
    {"NegativeDepth", "go depth -5\n", true, {}},
    {"UnknownWordsInGo", "go ponder searchmoves e2e4 nodes 5 wtime 1000\n", true, {}},
    {"CrLfGo", "go depth 2\r\n", true, {}},
    {"CrLfUci", "uci\r\n", false, UciReplyLines()},
    {"CrLfIsready", "isready\r\n", false, {"readyok"}},
    {"EmptyLine", "\n", false, {"Unknown command"}},
    {"BlankLine", " \t \r\n", false, {"Unknown command"}},
    {"UnknownWord", "gox depth 2\n", false, {"Unknown command"}},
    {"OtherCase", "Go depth 2\nSTOP\n", false, {"Unknown command", "Unknown command"}},
    {"SetoptionNoName", "setoption\n", false, {}},
    {"SetoptionUnknownOption", "setoption name Ponder value true\n", false, {}},
    {"HashNotANumber", "setoption name Hash value abc\n", false, {}},
    {"HashEmptyValue", "setoption name Hash value \n", false, {}},
    {"ThreadsTooLarge", "setoption name Threads value 99999999999\n", false, {}},
    {"StopWithoutSearch", "stop\n", false, {}},
};

class MalformedLines : public ::testing::TestWithParam<std::tuple<std::string, Malformed>> {};

TEST_P(MalformedLines, EngineGoesOn) {
  const auto& [level, c] = GetParam();
  ChildProcess engine(EnginePath(level));
  ASSERT_TRUE(engine.Started()) << engine.StartError();
  ASSERT_EQ(engine.ReadLine(kReply), StartupLineOf(level));
  engine.SendRaw(c.text);
  engine.Send("isready");
  Lines seen;
  auto first = engine.ReadUntil([](const std::string& line) { return line == "readyok"; }, kReply, &seen);
  ASSERT_TRUE(first.has_value()) << "no readyok; got " << ::testing::PrintToString(seen);
  // A search may run for long: stop it, and its bestmove is due before the output ends.
  engine.Send("stop");
  engine.Send("isready");
  engine.Send("quit");
  const auto rest = engine.ReadToEnd(kReply);
  ASSERT_TRUE(rest.has_value()) << "the output did not end";
  EXPECT_EQ(engine.WaitForExit(kReply), 0);

  Lines all = *first;
  all.insert(all.end(), rest->begin(), rest->end());
  EXPECT_EQ(Count(all, IsBestMove), c.searches ? 1 : 0) << ::testing::PrintToString(all);
  for (const std::string& line : all) {
    if (IsBestMove(line)) {
      EXPECT_TRUE(IsBestMoveLineFormat(line)) << line;
    }
    if (IsInfo(line)) {
      EXPECT_TRUE(IsInfoLineFormat(line)) << line;
    }
  }
  Lines expected = c.replies;
  expected.push_back("readyok");
  expected.push_back("readyok");
  Lines replies = Replies(all);
  // The first reply to the second "isready" may come before the stopped search's bestmove;
  // the replies themselves keep their order.
  EXPECT_EQ(replies, expected);
}


std::string Repeated(const std::string& moves, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += moves;
  return text;
}

// A GUI that does not claim a draw still gets a legal move: on the fifty-move count, on
// a third repetition, with mating material gone, and after a move list longer than any
// search (405 plies, a repetition as well).
TEST_P(Protocol, DrawnRootsAnswerWithALegalMove) {
  const std::string positions[] = {
      "position fen 8/8/8/8/8/2k5/8/KR6 w - - 100 80",
      "position fen 8/8/8/8/8/2k5/8/KR6 w - - 150 80",
      "position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8",
      "position fen 8/8/8/8/8/2k5/8/KN6 b - - 0 1",
      "position fen 8/8/8/8/8/2k5/8/K1N5 w - - 0 1",
      "position fen 8/8/4k3/8/8/3BK3/8/8 w - - 0 1",
      "position fen 8/8/4k3/8/8/3BK3/8/8 b - - 0 1",
      "position startpos moves e2e4" + Repeated(" g8f6 g1f3 f6g8 f3g1", 101),
  };
  auto engine = Launch();
  engine->Send("setoption name Threads value 4");
  for (const std::string& position : positions) {
    SCOPED_TRACE(position.substr(0, 80));
    const std::set<std::string> legal = LegalMovesAfter(position);
    ASSERT_FALSE(legal.empty());
    for (const char* go : {"go depth 3", "go wtime 1000 btime 1000 winc 10 binc 10"}) {
      SCOPED_TRACE(go);
      engine->Send(position);
      engine->Send(go);
      const Lines lines = UntilBestMove(*engine);
      ASSERT_GE(lines.size(), 2u);
      EXPECT_TRUE(legal.count(Words(lines.back()).back())) << lines.back();
      for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(IsInfoLineFormat(lines[i])) << lines[i];
        EXPECT_TRUE(legal.count(InfoField(lines[i], "pv"))) << lines[i];
      }
    }
  }
  EXPECT_EQ(Quit(*engine), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Levels, Protocol, ::testing::ValuesIn(BuiltLevels()),
                         [](const auto& info) { return LevelTestName(info.param); });

INSTANTIATE_TEST_SUITE_P(Threads, StopRaces, ::testing::Combine(::testing::Values(1, 4), ::testing::ValuesIn(kStopRaces)),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param).name) + "_Threads" +
                                  std::to_string(std::get<0>(info.param));
                         });

INSTANTIATE_TEST_SUITE_P(Levels, MalformedLines,
                         ::testing::Combine(::testing::ValuesIn(BuiltLevels()), ::testing::ValuesIn(kMalformed)),
                         [](const auto& info) {
                           return LevelTestName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
