#include "board/perft.h"

#include <cstdio>
#include <string>

#include "board/move_generation.h"
#include "board/output.h"
#include "platform/clock.h"

std::uint64_t Perft(unsigned depth, Position& position) {
  if (depth == 0) return 1;
  MoveList moves;
  LegalMoves(position, moves);
  std::uint64_t total = 0;
  if (depth == 1) {
    // The last ply still makes and takes back every move; only the call that would
    // return 1 is saved.
    for (const Move move : moves) {
      position.ApplyMove(move);
      ++total;
      position.RevertMove();
    }
    return total;
  }
  for (const Move move : moves) {
    position.ApplyMove(move);
    total += Perft(depth - 1, position);
    position.RevertMove();
  }
  return total;
}

void PerftDivide(unsigned depth, Position& position) {
  const std::int64_t start = platform::NowMs();
  MoveList moves;
  LegalMoves(position, moves);
  std::uint64_t total = 0;
  for (const Move move : moves) {
    position.ApplyMove(move);
    const std::uint64_t count = Perft(depth - 1, position);
    position.RevertMove();
    std::string line;
    move.Print(line);
    line += ": ";
    line += std::to_string(count);
    WriteLine(line);
    total += count;
  }
  const double elapsed = static_cast<double>(platform::NowMs() - start);

  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", elapsed / 1000);
  // No time measured gives 0, and a figure beyond the 64-bit range is capped, rather
  // than converting an infinite or huge double (undefined behaviour).
  std::uint64_t speed = 0;
  if (elapsed > 0) {
    const double perSecond = static_cast<double>(total) / elapsed * 1000;
    speed = perSecond < 18446744073709551616.0 ? static_cast<std::uint64_t>(perSecond) : UINT64_MAX;
  }
  WriteLines("\nTotal nodes: " + std::to_string(total) + " in " + seconds + "s\nNodes per second: " +
             std::to_string(speed) + "\n");
}
