/*
 * Runs an engine match from the command line: parsed options go to RunMatch, whose result becomes
 * the exit code, while help exits with 0 and bad arguments with 2.
 */
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "board/bitboard.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "tools/match/match.h"
#include "tools/match/match_options.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  MatchOptions options;
  std::string error;
  const ParseStatus status = ParseMatchOptions(args, options, error);
  if (status == ParseStatus::Help) {
    std::cout << MatchUsage() << std::flush;
    return 0;
  }
  if (status == ParseStatus::Error) {
    std::cerr << "brevand-match: " << error << "\n" << MatchUsage() << std::flush;
    return 2;
  }
  // Both initialisers run before the first Position is built and before RunMatch starts its
  // threads.
  ZobristInit();
  BBInit();
  // Reads the network text once, before the game threads make positions.
  const Position warmUp;
  return RunMatch(options);
}
