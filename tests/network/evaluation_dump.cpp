// Prints the evaluations of evaluation_walk.h for one instruction level, as this
// level's make and unmake keep them.
#include <cstdio>
#include <string>

#include "board/bitboard.h"
#include "board/zobrist.h"
#include "evaluation_walk.h"
#include "network/init_network.h"
#include "support/synthetic_network_text.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: network_evaluation_dump-<level> FILE.epd\n", stderr);
    return 2;
  }
  ZobristInit();
  BBInit();
  // The embedded network, then one whose weights fill every lane and wrap.
  const auto evaluate = [](const Position& position) { return position.Net.QuickEval(); };
  const Network synthetic = InitNetwork(synthetic::Text());
  const std::string text = evaluation_walk::Walk(argv[1], nullptr, evaluate) + "--\n" +
                           evaluation_walk::Walk(argv[1], &synthetic, evaluate);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
