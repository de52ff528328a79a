#pragma once

#include <cstdint>
#include <vector>

#include "board/move.h"
#include "network/eval_cache.h"
#include "search/time_manager.h"

// The result of one node search: its score from the side to move's view and
// its best move (the empty move when none).
struct SearchResult {
  std::int32_t score = 0;
  Move move;
};

// The two killer moves of one distance from the root.
struct Killer {
  Move moves[2];
};

using PvTable = std::vector<std::vector<Move>>;
using HistoryTable = std::uint32_t[2][64][64];

// One search thread's private state for one search; never shared, never copied.
class SearchData {
 public:
  SearchData();
  SearchData(const SearchData&) = delete;
  SearchData& operator=(const SearchData&) = delete;

  bool AbortSearch(std::uint64_t nodes) { return timeManager.AbortSearch(nodes); }
  bool ContinueSearch() { return timeManager.ContinueSearch(); }

  // The first iteration must leave the search a move to answer with, whatever the clock
  // and "stop" say. So it always starts, its root is searched at least once and its
  // result always stands; within a search of its root the clock and "stop" end it only
  // once one root move has been searched to its end, and until then every node below
  // the root that is still to come is finished by its static evaluation. Its time test
  // keeps back at most half of a small maximum time (SearchTimeManage). The methods
  // below are the only places that tell the first iteration from the later ones.
  static constexpr bool IsFirstIteration(std::int64_t depth) { return depth == 1; }

  // The iteration of this depth is to begin: false when the search ends instead.
  bool StartIteration(std::int64_t depth, std::int64_t maxDepth);

  // A search of the iteration's root is to begin, the first one or a re-search in a
  // wider window: false when the iteration ends instead with the search before.
  bool StartRootSearch(std::int64_t depth);

  // The root has searched one of its moves to its end.
  void RootMoveSearched() { rootHasMove_ = true; }

  // The iteration has been searched: whether its result stands, or was cut short or
  // ended after the time ran out and is dropped.
  bool IterationStands(std::int64_t depth);

  // The clock and stop test of a node of the iteration of that depth.
  bool AbortIteration(unsigned depth, std::uint64_t nodes) {
    return (!IsFirstIteration(depth) || rootHasMove_) && AbortSearch(nodes);
  }

  // Whether a node below the root that would be searched is instead scored by its
  // static evaluation (as a quiescence node with no move to try): in the first
  // iteration told to stop while its root has no move searched to its end.
  bool FinishByEvaluation(unsigned depth, unsigned distanceFromRoot, std::uint64_t nodes) {
    return IsFirstIteration(depth) && !rootHasMove_ && distanceFromRoot > 0 && AbortSearch(nodes);
  }

  // Row d: the principal variation from the node at distance d.
  PvTable pvTable;
  std::vector<Killer> killers;
  HistoryTable history = {};  // [side to move][from][to]
  EvalCacheTable evalCache;
  SearchTimeManage timeManager;

 private:
  bool rootSearched_ = false;  // in the current iteration
  bool rootHasMove_ = false;   // in the current search of the root
};

// Row distance becomes the move followed by row distance + 1.
void UpdatePV(Move move, int distance, PvTable& pvTable);
