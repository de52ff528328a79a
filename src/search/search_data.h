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

  // The clock and stop test of a node of the iteration of that depth. The first
  // iteration may end early only once its root has a move searched to its end, so
  // that every search has a move to answer with; from then on it stops for time
  // and "stop" at every node, as the later iterations do.
  bool AbortIteration(unsigned depth, std::uint64_t nodes) {
    return (depth > 1 || rootHasMove) && AbortSearch(nodes);
  }

  // The first iteration told to stop while its first root move is still under
  // search: that move is finished at once, every node below the root that is
  // still to come scored by its static evaluation (as a quiescence node with
  // no move to try), so that the iteration ends with a move and a real score.
  bool FinishByEvaluation(unsigned depth, unsigned distanceFromRoot, std::uint64_t nodes) {
    return depth == 1 && !rootHasMove && distanceFromRoot > 0 && AbortSearch(nodes);
  }

  // Row d: the principal variation from the node at distance d.
  PvTable pvTable;
  std::vector<Killer> killers;
  HistoryTable history = {};  // [side to move][from][to]
  EvalCacheTable evalCache;
  SearchTimeManage timeManager;
  // Cleared before each search of the root, set by the root once one of its moves
  // has been searched to its end.
  bool rootHasMove = false;
};

// Row distance becomes the move followed by row distance + 1.
void UpdatePV(Move move, int distance, PvTable& pvTable);
