/*
 * Gates the steps of iterative deepening with the clock, exempting depth 1 where it must, and
 * builds principal variations from the leaves upward. StartIteration has to run first at each
 * depth, since it clears the flag that StartRootSearch reads.
 */
#include "search/search_data.h"

#include "search/score.h"

SearchData::SearchData() : pvTable(MAX_DISTANCE), killers(MAX_DISTANCE) {
  // A row at distance d never holds more than 100 - d moves; reserving them now
  // keeps the search free of allocations.
  for (std::size_t d = 0; d < pvTable.size(); ++d) pvTable[d].reserve(MAX_DISTANCE - d);
}

bool SearchData::StartIteration(std::int64_t depth, std::int64_t maxDepth) {
  timeManager.SetFirstIteration(IsFirstIteration(depth));
  rootSearched_ = false;
  const bool carryOn = ContinueSearch();
  return (carryOn && depth <= maxDepth) || IsFirstIteration(depth);
}

bool SearchData::StartRootSearch(std::int64_t depth) {
  // With time already up at depth 1, the first call passes and a re-search is refused.
  if (!ContinueSearch() && (!IsFirstIteration(depth) || rootSearched_)) return false;
  rootSearched_ = true;
  rootHasMove_ = false;
  return true;
}

bool SearchData::IterationStands(std::int64_t depth) { return IsFirstIteration(depth) || ContinueSearch(); }

void UpdatePV(Move move, int distance, PvTable& pvTable) {
  std::vector<Move>& row = pvTable[distance];
  row.clear();
  row.push_back(move);
  // The last row has no successor, so its line is the move alone.
  if (static_cast<std::size_t>(distance) + 1 < pvTable.size()) {
    const std::vector<Move>& next = pvTable[distance + 1];
    row.insert(row.end(), next.begin(), next.end());
  }
}
