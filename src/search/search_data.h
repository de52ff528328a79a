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

  // Row d: the principal variation from the node at distance d.
  PvTable pvTable;
  std::vector<Killer> killers;
  HistoryTable history = {};  // [side to move][from][to]
  EvalCacheTable evalCache;
  SearchTimeManage timeManager;
};

// Row distance becomes the move followed by row distance + 1.
void UpdatePV(Move move, int distance, PvTable& pvTable);
