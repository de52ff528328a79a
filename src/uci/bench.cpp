#include "uci/bench.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "board/output.h"
#include "board/position.h"
#include "platform/clock.h"
#include "search/search_control.h"
#include "search/search_data.h"
#include "search/search_threads.h"
#include "search/thread_shared_data.h"
#include "search/transposition_table.h"

namespace {

constexpr std::int32_t kNoTimeLimit = std::numeric_limits<std::int32_t>::max();

// One position's search, independent of every other: a cleared table and fresh state.
std::uint64_t BenchSearch(const Position& position) {
  tTable.ResetTable();
  SearchControl control;
  ThreadSharedData sharedData(1, true, control);
  const auto locals = std::make_unique<SearchData>();
  const auto copy = std::make_unique<Position>(position);
  SearchPosition(*copy, sharedData, 0, kNoTimeLimit, kNoTimeLimit, kBenchDepth, *locals);
  return sharedData.nodes.load();
}

}  // namespace

std::int32_t BenchSpeed(std::uint64_t nodes, std::int64_t elapsedMs) {
  // A zero or negative time counts as 1 ms, which avoids a division by zero and a huge unsigned
  // divisor.
  const std::uint64_t ms = elapsedMs <= 0 ? 1 : static_cast<std::uint64_t>(elapsedMs);
  constexpr std::uint64_t kMaxPerMs = std::numeric_limits<std::int32_t>::max() / 1000;
  // Whole nodes per millisecond, capped before scaling so the result fits an int32: 5,000,000
  // nodes in 2,000 ms give 2,500 * 1000 = 2,500,000, and the cap gives 2,147,483,000.
  return static_cast<std::int32_t>(std::min(nodes / ms, kMaxPerMs) * 1000);
}

void Bench() {
  const std::int64_t start = platform::NowMs();
  // Building the position builds the network, which counts in the measured time.
  const auto position = std::make_unique<Position>();
  std::uint64_t totalNodes = 0;
  for (const std::string_view fen : benchMarkPositions) {
    // A bad FEN ends the run, but the totals so far are still printed.
    if (!position->InitialiseFromFen(fen)) {
      WriteLine("BAD FEN!");
      break;
    }
    totalNodes += BenchSearch(*position);
  }
  const std::int64_t elapsed = platform::NowMs() - start;
  WriteLine(std::to_string(totalNodes) + " nodes " + std::to_string(BenchSpeed(totalNodes, elapsed)) + " nps");
}
