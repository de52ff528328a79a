/*
 * Runs iterative deepening on one or more workers and hands over the move of the deepest accepted
 * iteration. Each worker loops in SearchPosition, searching a depth through an aspiration window
 * and offering the result to the shared data, which also collects the votes to stop. The entry
 * points copy the position, signal the start, search, and write the best move only when the
 * searching is over.
 */
#include "search/search_threads.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "search/negascout.h"
#include "search/score.h"
#include "search/transposition_table.h"

// Even workers get wider windows and odd ones narrower, so the threads do not all repeat the same
// search. Workers 0 to 3 get 15, 11, 21 and 7; from worker 11 on the odd ones are held at 1, since
// a window needs a positive width.
int AspirationHalfWidth(std::uint32_t threadID) {
  const int t = static_cast<int>(std::log2(static_cast<double>(threadID) + 1.0) * 4.0);
  const int s = threadID % 2 == 0 ? 1 : -1;
  return std::max(1, t * s + 15);
}

SearchResult AspirationWindowSearch(Position& position, int depth, int prevScore, SearchData& locals,
                                    ThreadSharedData& sharedData, std::uint32_t threadID, const Timer&) {
  const int delta = AspirationHalfWidth(threadID);
  int alpha = prevScore - delta;
  int beta = prevScore + delta;
  const int colour = position.CurrentTurn ? 1 : -1;
  const unsigned iteration = static_cast<unsigned>(depth);
  SearchResult result;
  while (true) {
    // A refusal returns the result of the search before. At depth 1 there is one, because the
    // first request is let through.
    if (!locals.StartRootSearch(depth)) return result;
    result = NegaScout(position, iteration, depth, alpha, beta, colour, 0, false, locals, sharedData);
    if (result.score <= alpha) {
      // Another worker has this depth already, so a re-search would gain nothing; the caller takes
      // the shared score instead.
      if (sharedData.ThreadAbort(iteration)) return result;
      // Only the failing side moves, measured from prevScore: with 20 and a half-width of 15,
      // alpha goes from 5 to -40 and then to -220.
      alpha = std::max(-SCORE_INFINITE, prevScore - 4 * std::abs(prevScore - alpha));
    } else if (result.score >= beta) {
      if (sharedData.ThreadAbort(iteration)) return result;
      beta = std::min(SCORE_INFINITE, prevScore + 4 * std::abs(prevScore - beta));
    } else {
      return result;
    }
  }
}

void SearchPosition(Position& position, ThreadSharedData& sharedData, std::uint32_t threadID, std::int32_t maxTime,
                    std::int32_t allocatedTime, std::int32_t maxDepth, SearchData& locals) {
  Timer timer;
  timer.Start();
  locals.timeManager.StartSearch(maxTime, allocatedTime, sharedData.Control());
  int prevScore = 0;
  // 64 bits, so that "go depth 2147483647" ends at its depth instead of overflowing.
  for (std::int64_t depth = 1;; ++depth) {
    if (!locals.StartIteration(depth, maxDepth)) return;
    // Half the allocated time is gone, so this iteration may well not finish. The vote alone does
    // not end this worker, which searches on until all have voted or its own clock runs out. With
    // a single worker the one vote is enough.
    if (locals.timeManager.ElapsedMs() >= locals.timeManager.SoftLimitMs() / 2)
      sharedData.ReportWantsToStop(threadID);

    const int iteration = static_cast<int>(depth);
    const SearchResult result =
        AspirationWindowSearch(position, iteration, prevScore, locals, sharedData, threadID, timer);
    if (!locals.IterationStands(depth)) return;

    int score = result.score;
    // When another worker was faster, its score centres the next window, and the report below is
    // turned down because the depth is taken.
    if (sharedData.ThreadAbort(static_cast<std::uint32_t>(iteration))) score = sharedData.GetAspirationScore();
    prevScore = score;
    sharedData.ReportResult(static_cast<std::uint32_t>(iteration), timer.ElapsedMs(), score, -SCORE_INFINITE,
                            SCORE_INFINITE, position, result.move, locals);
  }
}

Move MultithreadedSearch(const Position& position, std::int32_t maxTime, std::int32_t allocatedTime,
                         std::uint32_t threadCount, std::int32_t maxDepth, SearchControl& control) {
  threadCount = std::max<std::uint32_t>(threadCount, 1);
  ThreadSharedData sharedData(threadCount, false, control);

  // Every copy is taken here, before any worker runs and before the caller is
  // told it may change its position.
  std::vector<WorkerPosition> copies(threadCount, WorkerPosition{position});
  const auto work = [&](std::uint32_t i) {
    // Created on the worker's own thread and on the heap; the history table alone takes 32 KiB.
    const auto locals = std::make_unique<SearchData>();
    SearchPosition(copies[i].position, sharedData, i, maxTime, allocatedTime, maxDepth, *locals);
  };

  std::vector<std::thread> workers;
  workers.reserve(threadCount);
  std::vector<std::uint32_t> notStarted;
  for (std::uint32_t i = 0; i < threadCount; ++i) {
    try {
      workers.emplace_back(work, i);
    } catch (const std::system_error&) {
      notStarted.push_back(i);
    }
  }
  if (workers.empty()) {
    // No thread could be had: worker 0 runs here, and the others count as
    // having voted so that the stop vote can still complete.
    for (std::uint32_t i = 1; i < threadCount; ++i) sharedData.ReportWantsToStop(i);
    control.SignalStarted();
    work(0);
  } else {
    // Without these votes the vote could never be unanimous, and the running workers would use up
    // their full time.
    for (const std::uint32_t i : notStarted) sharedData.ReportWantsToStop(i);
    control.SignalStarted();
  }
  // The workers hold references to copies and sharedData, so both must outlive them, and the best
  // move is final only after the last join.
  for (std::thread& worker : workers) worker.join();

  control.WriteBestMove(sharedData.GetBestMove());
  return sharedData.GetBestMove();
}

Move MultithreadedSearch(const Position& position, std::int32_t maxTime, std::int32_t allocatedTime,
                         std::uint32_t threadCount, std::int32_t maxDepth) {
  SearchControl control;
  return MultithreadedSearch(position, maxTime, allocatedTime, threadCount, maxDepth, control);
}

Move DepthSearch(const Position& position, std::int32_t depth, SearchControl& control, std::int32_t timeLimit) {
  // Emptied first, so that entries of earlier searches cannot influence this one.
  tTable.ResetTable();
  ThreadSharedData sharedData(1, false, control);
  auto locals = std::make_unique<SearchData>();
  Position copy = position;
  control.SignalStarted();
  SearchPosition(copy, sharedData, 0, timeLimit, timeLimit, depth, *locals);
  locals.reset();
  control.WriteBestMove(sharedData.GetBestMove());
  return sharedData.GetBestMove();
}

Move DepthSearch(const Position& position, std::int32_t depth) {
  SearchControl control;
  return DepthSearch(position, depth, control);
}
