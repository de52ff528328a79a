#include "search/search_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board/move_generation.h"
#include "board/move_list.h"
#include "search/search_control.h"
#include "search/time_manager.h"
#include "support/captured_output.h"
#include "search_test_support.h"

namespace {

using namespace std::chrono_literals;

constexpr std::int32_t kForever = std::numeric_limits<std::int32_t>::max();
const char* const kMiddlegame = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
const char* const kLoneKing = "3qk3/8/8/8/8/8/8/4K3 w - - 0 1";  // against a queen: every move scores far below 0

std::int64_t MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// Checks the shape every search's output has: "info depth" lines for depths
// 1, 2, 3, ... without gap, each ending with a blank after the last pv move,
// and one closing "bestmove" line. Returns the info lines.
std::vector<std::string> CheckSearchOutput(const std::string& out) {
  const std::vector<std::string> lines = SplitLines(out);
  std::vector<std::string> infos;
  EXPECT_FALSE(lines.empty());
  if (lines.empty()) return infos;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    EXPECT_EQ(line.rfind("info depth ", 0), 0u) << line;
    EXPECT_EQ(line.back(), ' ') << line;
    EXPECT_EQ(InfoField(line, "depth"), std::to_string(infos.size() + 1)) << line;
    infos.push_back(line);
  }
  EXPECT_GE(infos.size(), 1u) << out;
  EXPECT_EQ(lines.back().rfind("bestmove ", 0), 0u) << out;
  EXPECT_EQ(Words(lines.back()).size(), 2u) << lines.back();
  return infos;
}

std::string BestMoveOf(const std::string& out) {
  const std::vector<std::string> lines = SplitLines(out);
  return lines.empty() ? "" : Words(lines.back()).back();
}

TEST(SearchMates, FindsTheMateAndScoresItInMoves) {
  struct Case {
    const char* fen;
    int mateIn;
    std::set<std::string> mating;
  };
  const Case cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1, {"a1a8"}},
      {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", 1, {"a8a1"}},
      // The mate lands on the hundredth half-move: the mate counts, not the count.
      {"7k/8/6K1/8/8/8/8/5Q2 w - - 99 80", 1, {"f1f8"}},
      {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 2, {"d5f6"}},
      {"2k5/8/1K6/8/8/8/8/7R w - - 0 1", 2, {"h1d1"}},
      {"6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - - 0 1", 2, {"g2g1"}},
      {"r1bqr1k1/ppp2pp1/3p4/4n1NQ/2B1PN2/8/P5PP/b4RK1 w - - 0 1", 3, {"h5h7", "h5f7"}},
      {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 3, {"f8c5"}},
  };
  for (const Case& c : cases) {
    const Position position = PositionFromFen(c.fen);
    const std::string out = CaptureStdout([&] { DepthSearch(position, 2 * c.mateIn + 2); });
    const std::vector<std::string> infos = CheckSearchOutput(out);
    ASSERT_FALSE(infos.empty()) << c.fen;
    EXPECT_EQ(InfoField(infos.back(), "mate"), std::to_string(c.mateIn)) << c.fen << "\n" << out;
    EXPECT_TRUE(c.mating.count(BestMoveOf(out))) << c.fen << "\n" << out;
  }
}

TEST(SearchRootsWithoutMove, ScoreAtOnceAndPlayTheEmptyMove) {
  struct Case {
    const char* name;
    const char* fen;
    const char* score;
  };
  const Case cases[] = {
      {"checkmated", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "mate 0"},
      {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "cp 0"},
      {"checkmated on the hundredth half-move", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 80", "mate 0"},
      {"stalemate at the fifty-move count", "7k/5Q2/6K1/8/8/8/8/8 b - - 120 80", "cp 0"},
  };
  for (const Case& c : cases) {
    Position position = PositionFromFen(c.fen);
    const std::string out = CaptureStdout([&] { DepthSearch(position, 3); });
    const std::vector<std::string> lines = SplitLines(out);
    ASSERT_EQ(lines.size(), 4u) << c.name << "\n" << out;
    for (int d = 1; d <= 3; ++d) {
      EXPECT_EQ(WithoutTiming(lines[d - 1]), "info depth " + std::to_string(d) + " seldepth 1 score " + c.score +
                                                 " nodes 0 hashfull 0 tbhits 0 pv a1a1 ")
          << c.name;
      EXPECT_EQ(lines[d - 1].substr(lines[d - 1].size() - 8), "pv a1a1 ") << c.name;
    }
    EXPECT_EQ(lines[3], "bestmove a1a1") << c.name;
  }
}

// A root that is drawn already still has its moves searched, on one thread to a depth
// and on several under a clock: the answer is a legal move, and so is every pv's first.
TEST(SearchDrawnRoots, AnswerWithALegalMove) {
  for (const DrawnRoot& root : DrawnRoots()) {
    const Position position = PositionOf(root);
    const std::set<std::string> legal = LegalMoveTexts(position);
    ASSERT_FALSE(legal.empty()) << root.name;
    const std::string searches[] = {
        CaptureStdout([&] { DepthSearch(position, 4); }),
        CaptureStdout([&] { MultithreadedSearch(position, 1000, 50, 3); }),
    };
    for (const std::string& out : searches) {
      const std::vector<std::string> infos = CheckSearchOutput(out);
      EXPECT_TRUE(legal.count(BestMoveOf(out))) << root.name << "\n" << out;
      for (const std::string& info : infos) {
        EXPECT_TRUE(legal.count(InfoField(info, "pv"))) << root.name << "\n" << info;
        EXPECT_EQ(InfoField(info, "score"), "cp") << root.name << "\n" << info;
      }
    }
    EXPECT_EQ(SplitLines(searches[0]).size(), 5u) << root.name << "\n" << searches[0];
  }
}

// The root is searched as any other node would be: a mate it can give is found and
// scored as one, even on the fifty-move count.
TEST(SearchDrawnRoots, ScoreWhatTheSearchFinds) {
  struct Case {
    const char* name;
    const char* fen;
    const char* score;
    const char* bestMove;
  };
  const Case cases[] = {
      {"mate in one on the fifty-move count", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 100 80", "mate 1", "a1a8"},
      {"a lone knight", "8/8/8/8/8/2k5/8/KN6 b - - 0 1", "cp 0", nullptr},
      {"a rook on the fifty-move count", "8/8/8/8/8/2k5/8/KR6 w - - 100 80", "cp 0", nullptr},
  };
  for (const Case& c : cases) {
    const Position position = PositionFromFen(c.fen);
    const std::string out = CaptureStdout([&] { DepthSearch(position, 4); });
    const std::vector<std::string> infos = CheckSearchOutput(out);
    ASSERT_EQ(infos.size(), 4u) << c.name << "\n" << out;
    const std::vector<std::string> words = Words(infos.back());
    EXPECT_EQ(words[6] + " " + words[7], c.score) << c.name << "\n" << out;
    if (c.bestMove) {
      EXPECT_EQ(BestMoveOf(out), c.bestMove) << c.name << "\n" << out;
    }
  }
}

TEST(SearchDeterminism, FixedDepthGivesTheSameLinesWhateverCameBefore) {
  const Position position = PositionFromFen(kMiddlegame);
  const auto timeless = [](const std::string& out) {
    std::vector<std::string> lines;
    // Only time and nps are dropped. Node counts and hashfull stay in the comparison, so entries
    // left over from an earlier search would show up here.
    for (const std::string& line : SplitLines(out)) lines.push_back(WithoutTiming(line));
    return lines;
  };
  const std::string first = CaptureStdout([&] { DepthSearch(position, 6); });
  CheckSearchOutput(first);
  // A four-thread search in between fills the table and must leave no trace.
  CaptureStdout([&] { MultithreadedSearch(position, 300, 300, 4); });
  const std::string second = CaptureStdout([&] { DepthSearch(position, 6); });
  EXPECT_EQ(timeless(first), timeless(second)) << first << "\n" << second;
  EXPECT_EQ(SplitLines(first).size(), 7u) << first;
}

TEST(SearchTime, AnAllocatedSecondEndsWithinIt) {
  const Position position = PositionFromFen(kMiddlegame);
  for (std::uint32_t threads : {1u, 4u}) {
    const auto start = std::chrono::steady_clock::now();
    const std::string out = CaptureStdout([&] { MultithreadedSearch(position, 60000, 1000, threads); });
    const std::int64_t elapsed = MsSince(start);
    // No iteration starts once half the time has passed, and the one under way when all
    // of it has passed is dropped: the search ends between the two, long before the
    // maximum of a minute (the upper bound leaves room for a slow, loaded machine).
    EXPECT_GE(elapsed, 450) << threads;
    EXPECT_LE(elapsed, 20000) << threads;
    CheckSearchOutput(out);
  }
}

// Runs MultithreadedSearch on a thread of its own under its own control, as "go"
// does, and returns once the search has signalled its start.
struct BackgroundSearch {
  SearchControl control;
  // Written by the search thread and polled by the test's thread, so it has to be atomic.
  std::atomic<bool> done{false};
  std::thread thread;

  BackgroundSearch(const Position& position, std::uint32_t threads, std::int32_t allocatedTime = kForever) {
    thread = std::thread([&position, threads, allocatedTime, this] {
      MultithreadedSearch(position, kForever, allocatedTime, threads, 100, control);
      done = true;
    });
    control.WaitForStart();
  }

  bool EndsWithin(std::chrono::milliseconds limit) {
    const auto start = std::chrono::steady_clock::now();
    while (!done && std::chrono::steady_clock::now() - start < limit) std::this_thread::sleep_for(5ms);
    return done;
  }

  ~BackgroundSearch() {
    control.Stop();
    thread.join();
  }
};

TEST(SearchStop, SeveralThreadsEndWhenTheSearchIsStopped) {
  const Position position = PositionFromFen(kMiddlegame);
  bool ended = false;
  const std::string out = CaptureStdout([&] {
    BackgroundSearch search(position, 4);
    std::this_thread::sleep_for(300ms);
    search.control.Stop();
    ended = search.EndsWithin(10s);
  });
  EXPECT_TRUE(ended);
  CheckSearchOutput(out);
}

// Two searches at once, as when a stopped search has not yet seen its stop when the
// next one starts: the end of one, by a stop or by its own stop vote, leaves the
// other running, and the other's stop then ends it.
TEST(SearchStop, ASearchAnswersOnlyToItsOwnStopAndVote) {
  const Position position = PositionFromFen(kMiddlegame);
  for (const std::uint32_t threads : {1u, 4u}) {
    for (const bool byVote : {false, true}) {
      SCOPED_TRACE(std::to_string(threads) + (byVote ? " threads, ended by its vote" : " threads, stopped"));
      bool firstEnded = false;
      bool secondRanOn = false;
      bool secondEnded = false;
      CaptureStdout([&] {
        BackgroundSearch second(position, threads);
        // No allocated time: every worker votes before its first iteration.
        BackgroundSearch first(position, threads, byVote ? 0 : kForever);
        if (!byVote) first.control.Stop();
        firstEnded = first.EndsWithin(10s);
        secondRanOn = !second.EndsWithin(300ms);
        second.control.Stop();
        secondEnded = second.EndsWithin(10s);
      });
      EXPECT_TRUE(firstEnded);
      EXPECT_TRUE(secondRanOn);
      EXPECT_TRUE(secondEnded);
    }
  }
}

// A clock that a test sets: it reads 0 when the search starts and `frozenElapsed` at
// every reading after that, so that the search sees exactly that much time pass.
std::int64_t frozenElapsed = 0;
bool frozenClockStarted = false;
std::int64_t FrozenClock() {
  if (!frozenClockStarted) {
    frozenClockStarted = true;
    return 0;
  }
  return frozenElapsed;
}

struct FirstIterationResult {
  std::uint64_t nodes;
  std::string move;  // the reported move; "" when nothing was reported
};

// One worker searches the first iteration alone, under the clock above standing at
// `elapsed`, from an empty table or one that holds only a hash move for the root.
FirstIterationResult SearchFirstIterationAt(const Position& position, std::int32_t maxTime,
                                            std::int32_t allocatedTime, std::int64_t elapsed,
                                            SearchControl& control, Move rootHashMove = Move()) {
  tTable.ResetTable();
  if (!rootHashMove.IsUninitialized())
    tTable.AddEntry(rootHashMove, position.GetZobristKey(), 0, 0, position.TurnCount, 0, UpperBound);
  frozenElapsed = elapsed;
  frozenClockStarted = false;
  ThreadSharedData shared(1, true, control);
  auto locals = std::make_unique<SearchData>();
  locals->timeManager = SearchTimeManage(FrozenClock);
  Position copy = position;
  SearchPosition(copy, shared, 0, maxTime, allocatedTime, 1, *locals);
  std::string move;
  if (shared.DepthCompleted() == 1) shared.GetBestMove().Print(move);
  return {copy.NodeCount, move};
}

// The first iteration is searched whole while it has time, a small maximum time
// included: it keeps only half of that back. Told to end at once, by "stop", by a clock
// run out or by its own vote, it ends as soon as one root move has been searched,
// finished by its static evaluation: that move is made, the next one is made before
// the stop is seen, and the move searched is the answer.
TEST(SearchFirstIteration, IsSearchedWholeWhileItHasTimeAndEndsAfterOneRootMoveOtherwise) {
  struct Root {
    const char* fen;
    const char* firstMove;  // the root's first move in its search order
  };
  const Root roots[] = {
      // The first root move is no answer where the whole iteration finds d5c5.
      {"2k4q/1q1rQ3/1Q1q3Q/3R2q1/Q2q1N2/1b5n/Q7/1K4B1 w - - 0 1", "g1d4"},
      {kMiddlegame, "e2a6"},
      // Every move fails low, so that the root goes on to its next move after the first.
      {kLoneKing, "e1f1"},
  };
  struct Case {
    const char* name;
    bool stopped;
    std::int32_t maxTime;
    std::int32_t allocatedTime;
    std::int64_t elapsed;
    bool whole;
  };
  const Case cases[] = {
      {"movetime 100 after 40 ms", false, 100, 100, 40, true},
      {"movetime 10 after 4 ms", false, 10, 10, 4, true},
      {"movetime 250 after 120 ms", false, 250, 250, 120, true},
      {"a maximum of 100 after 50 ms", false, 100, kForever, 50, true},
      {"a maximum of 100 after 51 ms", false, 100, kForever, 51, false},
      {"stopped before it starts", true, kForever, kForever, 0, false},
      {"a clock already run out", false, -1, -1, 0, false},
      {"no allocated time, ended by the vote", false, 60000, 0, 0, false},
  };
  for (const Root& root : roots) {
    SCOPED_TRACE(root.fen);
    const Position position = PositionFromFen(root.fen);
    const std::set<std::string> legal = LegalMoveTexts(position);
    SearchControl running;
    const FirstIterationResult full = SearchFirstIterationAt(position, kForever, kForever, 0, running);
    ASSERT_TRUE(legal.count(full.move)) << full.move;
    ASSERT_GT(full.nodes, legal.size());
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SearchControl control;
      if (c.stopped) control.Stop();
      const FirstIterationResult result =
          SearchFirstIterationAt(position, c.maxTime, c.allocatedTime, c.elapsed, control);
      if (c.whole) {
        EXPECT_EQ(result.nodes, full.nodes);
        EXPECT_EQ(result.move, full.move);
      } else {
        EXPECT_LE(result.nodes, 2u);
        EXPECT_EQ(result.move, root.firstMove);
      }
    }
  }
}

// A hash move at the root is its first move searched: a first iteration told to end
// at once searches it alone and answers with it, whichever move it is.
TEST(SearchFirstIteration, AtOnceItSearchesTheRootsHashMoveAlone) {
  for (const char* fen : {kMiddlegame, kLoneKing}) {
    const Position position = PositionFromFen(fen);
    MoveList moves;
    LegalMoves(position, moves);
    for (const Move hashMove : {moves[0], moves[moves.size() - 1]}) {
      std::string text;
      hashMove.Print(text);
      SCOPED_TRACE(std::string(fen) + ", hash move " + text);
      SearchControl control;
      control.Stop();
      const FirstIterationResult result = SearchFirstIterationAt(position, kForever, kForever, 0, control, hashMove);
      EXPECT_LE(result.nodes, 2u);
      EXPECT_EQ(result.move, text);
    }
  }
}

// A clock that counts work instead of time: it reads the node total of the search
// under way, one node to the millisecond, so that a limit falls at the same point of a
// search on every machine. It also stops the search, as "stop" would, once the total
// reaches `nodeClockStopAt`.
ThreadSharedData* nodeClockSearch = nullptr;
SearchControl* nodeClockControl = nullptr;
std::uint64_t nodeClockStopAt = 0;
std::int64_t NodeClock() {
  const std::uint64_t nodes = nodeClockSearch->nodes.load();
  if (nodes >= nodeClockStopAt) nodeClockControl->Stop();
  return static_cast<std::int64_t>(nodes);
}

constexpr std::uint64_t kNeverStopped = std::numeric_limits<std::uint64_t>::max();

struct ClockedSearch {
  std::string out;      // its info lines and its "bestmove"
  std::uint64_t nodes;  // the node total once every worker has ended
};

// The workers of a search with a fixed time, as MultithreadedSearch runs them, on the
// node clock from an empty table: the time is up after `moveTime` nodes (less the margin
// kept back), and the search is stopped once `stopAt` nodes have been searched.
ClockedSearch SearchOnTheNodeClock(const Position& position, std::int32_t moveTime, std::uint64_t stopAt,
                                   std::uint32_t threads, std::int32_t maxDepth = 100) {
  tTable.ResetTable();
  SearchControl control;
  ThreadSharedData shared(threads, false, control);
  nodeClockSearch = &shared;
  nodeClockControl = &control;
  nodeClockStopAt = stopAt;
  std::vector<WorkerPosition> copies(threads, WorkerPosition{position});
  ClockedSearch result;
  result.out = CaptureStdout([&] {
    std::vector<std::thread> workers;
    for (std::uint32_t i = 0; i < threads; ++i) {
      workers.emplace_back([&, i] {
        auto locals = std::make_unique<SearchData>();
        locals->timeManager = SearchTimeManage(NodeClock);
        SearchPosition(copies[i].position, shared, i, moveTime, moveTime, maxDepth, *locals);
      });
    }
    for (std::thread& worker : workers) worker.join();
    control.WriteBestMove(shared.GetBestMove());
  });
  result.nodes = shared.nodes.load();
  return result;
}

// The two crowded positions below leave the king two moves, c8b8, searched first, and
// c8d8; in the second, c8b8 is mated in six and c8d8 in two. The first iteration answers
// c8b8 and the second c8d8. The first takes seconds to search at depth 1, the second a
// few hundred milliseconds, most of it in the quiescence search of the queens' captures.
const char* const kCrowdedSlow = "2K1QNQ1/n1r2q2/6nq/1BQ3Q1/3QqQ2/qqNRb1q1/2Q1QB1R/kqrqb2Q w - - 0 1";
const char* const kCrowded = "2K1QNQ1/n1r2q2/6nq/1BQ3Q1/3QqQ2/qqNRb1q1/4QB1R/kqrqb2Q w - - 0 1";

// Under a fixed time too short for the whole first iteration, or a stop during it, the
// answer is the move that was searched to its end, reported with its own score as
// depth 1, soon after the limit. The limit falls at one point after another of the first
// iteration (its search in the first aspiration window, then the re-search with the root's
// hash move first), and just past it; whatever iterations were completed, the answer is
// the move of the last one.
TEST(SearchFirstIteration, AFixedTimeTooShortForItAnswersWithTheMoveSearched) {
  const Position position = PositionFromFen(kCrowded);
  ASSERT_EQ(LegalMoveTexts(position), (std::set<std::string>{"c8b8", "c8d8"}));
  constexpr int kPoints = 16;
  for (const std::uint32_t threads : {1u, 4u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const ClockedSearch whole = SearchOnTheNodeClock(position, kForever, kNeverStopped, threads, 1);
    ASSERT_EQ(BestMoveOf(whole.out), "c8b8") << whole.out;
    // A stopped worker goes on until its next clock test, and the node total lags each
    // worker's own count: the search ends within a few thousand nodes a worker.
    const std::uint64_t reaction = threads * 65536;
    for (int point = 1; point <= kPoints; ++point) {
      const std::uint64_t limit = whole.nodes * point / (kPoints - 4);
      const bool byStop = point % 2 == 1;
      SCOPED_TRACE((byStop ? "stopped after " : "time up after ") + std::to_string(limit) + " nodes");
      const ClockedSearch search =
          byStop ? SearchOnTheNodeClock(position, kForever, limit, threads)
                 : SearchOnTheNodeClock(position, static_cast<std::int32_t>(limit) + 100, kNeverStopped, threads);
      const std::vector<std::string> infos = CheckSearchOutput(search.out);
      if (infos.empty()) continue;  // already a failure
      EXPECT_EQ(InfoField(infos[0], "pv"), "c8b8") << search.out;
      EXPECT_EQ(InfoField(infos[0], "score"), "cp") << search.out;
      EXPECT_EQ(BestMoveOf(search.out), InfoField(infos.back(), "pv")) << search.out;
      EXPECT_LE(search.nodes, limit + reaction) << search.out;
    }
  }
}

// A stop during the first iteration of a slow position: the root move under search is
// finished by evaluation at once, a move cut short is dropped, and the answer, soon
// after the stop, is the move searched first. (A machine fast enough to finish the first
// iteration before the stop answers with the move of the last one it finished.)
TEST(SearchFirstIteration, AStopDuringItsFirstRootMoveFinishesThatMoveAtOnce) {
  const Position position = PositionFromFen(kCrowdedSlow);
  ASSERT_EQ(LegalMoveTexts(position), (std::set<std::string>{"c8b8", "c8d8"}));
  for (const std::uint32_t threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    tTable.ResetTable();
    bool ended = false;
    const std::string out = CaptureStdout([&] {
      BackgroundSearch search(position, threads);
      std::this_thread::sleep_for(300ms);
      search.control.Stop();
      ended = search.EndsWithin(10s);
    });
    EXPECT_TRUE(ended);
    const std::vector<std::string> infos = CheckSearchOutput(out);
    if (infos.empty()) continue;  // already a failure
    EXPECT_EQ(InfoField(infos[0], "pv"), "c8b8") << out;
    EXPECT_EQ(BestMoveOf(out), InfoField(infos.back(), "pv")) << out;
  }
}

TEST(SearchStopVote, OnlyTheLastWorkersVoteClearsKeepSearching) {
  for (const std::uint32_t workers : {2u, 4u}) {
    SCOPED_TRACE(workers);
    SearchControl control;
    ThreadSharedData shared(workers, true, control);
    // Every worker but the last votes, some more than once, and a vote from no worker
    // of this search counts for none.
    for (std::uint32_t i = 0; i + 1 < workers; ++i) {
      shared.ReportWantsToStop(i);
      shared.ReportWantsToStop(i);
      EXPECT_TRUE(control.KeepSearching()) << "after the vote of worker " << i;
    }
    shared.ReportWantsToStop(workers);
    EXPECT_TRUE(control.KeepSearching());
    shared.ReportWantsToStop(workers - 1);
    EXPECT_FALSE(control.KeepSearching());
  }
}

TEST(SearchInfoLine, PrintsMateScoresAsMovesAndEndsWithABlank) {
  struct Case { int score; const char* text; };
  const Case cases[] = {{9999, "mate 1"},   {9997, "mate 2"},  {-9998, "mate -1"}, {-9996, "mate -2"},
                        {-10000, "mate 0"}, {9001, "mate 500"}, {9000, "cp 9000"}, {-9000, "cp -9000"},
                        {-9001, "mate -500"}, {0, "cp 0"}};
  const std::vector<Move> pv = {Move(12, 28, PAWN_DOUBLE_MOVE), Move(52, 36, PAWN_DOUBLE_MOVE)};
  for (const Case& c : cases) {
    EXPECT_EQ(SearchInfoLine(3, 250, c.score, 8192, 17, 0, pv),
              std::string("info depth 3 seldepth 2 score ") + c.text +
                  " time 250 nodes 8192 nps 32000 hashfull 17 tbhits 0 pv e2e4 e7e5 ");
  }
  // No time yet divides by one.
  EXPECT_EQ(InfoField(SearchInfoLine(1, 0, 0, 4096, 0, 0, pv), "nps"), "4096000");
}

TEST(SearchDrivers, AspirationWindowsWidenByThread) {
  // Even indexes widen from 15 and odd ones narrow from 11 until they stay at 1, so a half-width
  // of 0 does not occur here.
  const int expected[] = {15, 11, 21, 7, 24, 5, 26, 3, 27, 2, 28, 1, 29, 1};
  for (std::uint32_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(AspirationHalfWidth(i), expected[i]) << i;
  EXPECT_EQ(AspirationHalfWidth(62), 38);
  EXPECT_EQ(AspirationHalfWidth(63), 1);
}

}  // namespace
