// Move-path count from the start position: make and unmake at every leaf, the board
// code's own measure of speed. Reports leaves per second.
#include <benchmark/benchmark.h>

#include <mutex>

#include "board/bitboard.h"
#include "board/perft.h"
#include "board/position.h"
#include "board/zobrist.h"

namespace {

void PerftStartPosition(benchmark::State& state) {
  static std::once_flag tables;
  std::call_once(tables, [] {
    ZobristInit();
    BBInit();
  });
  Position position;
  const auto depth = static_cast<unsigned>(state.range(0));
  std::uint64_t leaves = 0;
  for (auto _ : state) {
    leaves = Perft(depth, position);
    benchmark::DoNotOptimize(leaves);
  }
  state.counters["leaves"] = static_cast<double>(leaves);
  state.counters["leaves_per_second"] =
      benchmark::Counter(static_cast<double>(leaves), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(PerftStartPosition)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
