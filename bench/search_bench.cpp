// Search speed: a fixed-depth search over middlegame positions, on one thread
// and on eight threads sharing the table. "nps" counts every move made by
// every thread per second of wall time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "board/bitboard.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "search/search_control.h"
#include "search/search_data.h"
#include "search/search_threads.h"
#include "search/thread_shared_data.h"
#include "search/transposition_table.h"
#include "uci/bench.h"

namespace {

constexpr std::int32_t kNoTimeLimit = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kDepth = 11;

// The middlegame positions of the engine's own benchmark list.
constexpr std::size_t kPositions[] = {1, 3, 6, 8, 9, 10, 11, 12, 13, 32};

const std::vector<Position>& Positions() {
  static const std::vector<Position> positions = [] {
    ZobristInit();
    BBInit();
    tTable.SetSize(2);
    std::vector<Position> list;
    for (const std::size_t index : kPositions) {
      const std::string_view fen = benchMarkPositions[index];
      Position position;
      position.InitialiseFromFen(fen);
      list.push_back(position);
    }
    return list;
  }();
  return positions;
}

// Searches one position to kDepth on `threads` workers, as the search drivers
// do but without output; returns the moves made by all of them.
std::uint64_t SearchOnce(const Position& root, std::uint32_t threads) {
  tTable.ResetTable();
  SearchControl control;
  ThreadSharedData shared(threads, true, control);
  std::vector<WorkerPosition> copies(threads, WorkerPosition{root});
  std::vector<std::thread> workers;
  for (std::uint32_t i = 0; i < threads; ++i) {
    workers.emplace_back([&, i] {
      auto locals = std::make_unique<SearchData>();
      SearchPosition(copies[i].position, shared, i, kNoTimeLimit, kNoTimeLimit, kDepth, *locals);
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::uint64_t nodes = 0;
  for (const WorkerPosition& copy : copies) nodes += copy.position.NodeCount;
  return nodes;
}

void SearchSpeed(benchmark::State& state) {
  const auto threads = static_cast<std::uint32_t>(state.range(0));
  const std::vector<Position>& positions = Positions();
  std::uint64_t nodes = 0;
  for (auto _ : state) {
    for (const Position& position : positions) nodes += SearchOnce(position, threads);
  }
  state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
  state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

BENCHMARK(SearchSpeed)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
