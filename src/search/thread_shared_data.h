#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "search/search_control.h"
#include "search/search_data.h"

// What the workers of one search share: the deepest reported iteration with
// its move and score, the stop votes, the node and tablebase-hit totals, and
// the search's control, whose KeepSearching they all read.
class ThreadSharedData {
 public:
  // The control must outlive this object.
  ThreadSharedData(std::uint32_t threadCount, bool noOutput, SearchControl& control);
  ThreadSharedData(const ThreadSharedData&) = delete;
  ThreadSharedData& operator=(const ThreadSharedData&) = delete;

  std::int32_t GetAspirationScore();
  Move GetBestMove();

  // Another worker has already reported this depth or a deeper one.
  bool ThreadAbort(std::uint32_t depth) const { return depthCompleted.load() >= depth; }

  // Offers an iteration's result: accepted only when the score lies strictly
  // inside (alpha, beta) and the depth is deeper than any reported; then the
  // "info" line is written (unless noOutput).
  void ReportResult(std::uint32_t depth, std::int64_t timeMs, std::int32_t score, std::int32_t alpha,
                    std::int32_t beta, const Position& position, Move move, const SearchData& locals);

  // Worker threadID votes to stop; the last vote clears this search's KeepSearching.
  void ReportWantsToStop(std::uint32_t threadID);

  const SearchControl& Control() const { return control; }

  std::uint32_t DepthCompleted() const { return depthCompleted.load(); }

  // Advanced by 4096 at a time, whenever a worker's own counter reaches a
  // multiple of 4096.
  std::atomic<std::uint64_t> tbHits{0};
  std::atomic<std::uint64_t> nodes{0};

 private:
  std::mutex mutex;
  std::atomic<std::uint32_t> depthCompleted{0};
  Move bestMove;
  std::int32_t bestScore = 0;
  const bool noOutput;
  std::vector<bool> stopVotes;
  SearchControl& control;
};

// The "info depth ..." line of an accepted iteration (it ends with a blank).
std::string SearchInfoLine(std::uint32_t depth, std::int64_t timeMs, std::int32_t score, std::uint64_t nodes,
                           int hashfull, std::uint64_t tbHits, const std::vector<Move>& pv);

// Writes "bestmove <move>".
void PrintBestMove(Move move);
