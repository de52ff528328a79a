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
#include "search/keep_searching.h"
#include "search/search_data.h"
#include "search/search_threads.h"
#include "search/thread_shared_data.h"
#include "search/transposition_table.h"

namespace {

constexpr std::int32_t kNoTimeLimit = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kDepth = 11;

constexpr std::string_view kPositions[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 10",
    "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15",
    "r1bq1rk1/ppp1nppp/4n3/3p3Q/3P4/1BP1B3/PP1N2PP/R4RK1 w - - 1 16",
    "4r1k1/r1q2ppp/ppp2n2/4P3/5Rb1/1N1BQ3/PPP3PP/R5K1 w - - 1 17",
    "2rqkb1r/ppp2p2/2npb1p1/1N1Nn2p/2P1PP2/8/PP2B1PP/R1BQK2R b KQ - 0 11",
    "r1bq1r1k/b1p1npp1/p2p3p/1p6/3PP3/1B2NN2/PP3PPP/R2Q1RK1 w - - 1 16",
    "3r1rk1/p5pp/bpp1pp2/8/q1PP1P2/b3P3/P2NQRPP/1R2B1K1 b - - 6 22",
    "r1q2rk1/2p1bppp/2Pp4/p6b/Q1PNp3/4B3/PP1R1PPP/2K4R w - - 2 18",
    "r3k2r/3nnpbp/q2pp1p1/p7/Pp1PPPP1/4BNN1/1P5P/R2Q1RK1 w kq - 0 16",
};

const std::vector<Position>& Positions() {
  static const std::vector<Position> positions = [] {
    ZobristInit();
    BBInit();
    tTable.SetSize(2);
    std::vector<Position> list;
    for (std::string_view fen : kPositions) {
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
  KeepSearching = true;
  tTable.ResetTable();
  ThreadSharedData shared(threads, true);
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
