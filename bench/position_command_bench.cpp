// The "position startpos moves ..." command that a GUI sends before every "go": its
// cost comes out of the clock of every move. The move lists are games of random
// legal moves from a fixed seed, so that every run plays the same moves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>

#include "board/bitboard.h"
#include "board/move_generation.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "uci/command_loop.h"
#include "uci/session.h"

namespace {

void InitTables() {
  static std::once_flag once;
  std::call_once(once, [] {
    ZobristInit();
    BBInit();
  });
}

// A "position" line of `plies` random legal moves from the start position; seeds whose
// game ends earlier are passed over.
std::string PositionLine(std::size_t plies) {
  for (std::uint64_t seed = 1;; ++seed) {
    std::mt19937_64 random(seed);
    Position position;
    std::string line = "position startpos moves";
    std::size_t made = 0;
    for (; made < plies; ++made) {
      MoveList moves;
      LegalMoves(position, moves);
      if (moves.empty()) break;
      const Move move = moves[random() % moves.size()];
      std::string text;
      move.Print(text);
      line += ' ' + text;
      position.ApplyMove(std::string_view(text));
    }
    if (made == plies) return line + '\n';
  }
}

void PositionCommand(benchmark::State& state) {
  InitTables();
  const auto plies = static_cast<std::size_t>(state.range(0));
  static std::map<std::size_t, std::string> lines;
  if (!lines.count(plies)) lines[plies] = PositionLine(plies);
  const std::string& line = lines[plies];
  Session session;
  for (auto _ : state) {
    std::istringstream input(line);
    RunCommandLoop(input, session);
    benchmark::DoNotOptimize(session.position.ZobristKey);
  }
  state.counters["plies"] = static_cast<double>(plies);
  state.counters["per_ply"] = benchmark::Counter(static_cast<double>(plies),
                                                 benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

BENCHMARK(PositionCommand)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
