// Prints the output of fixed-depth searches of a few positions, for the test
// that compares every instruction level's build with the others. With the
// argument "material" it prints instead one line of figures for each search
// of material_search.h.
#include <cstdio>
#include <string>
#include <string_view>

#include "board/bitboard.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "material_search.h"
#include "search/search_threads.h"
#include "search/transposition_table.h"

int main(int argc, char** argv) {
  ZobristInit();
  BBInit();
  tTable.SetSize(1);
  if (argc == 2 && std::string_view(argv[1]) == "material") {
    for (const MaterialSearchCase& c : kMaterialSearches)
      std::printf("%s\n", FigureText(MaterialSearch(c.fen, c.depth)).c_str());
    return 0;
  }
  struct Search {
    std::string_view fen;
    int depth;
  };
  constexpr Search searches[] = {
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 7},
      {"4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19", 7},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 11", 9},
  };
  for (const Search& s : searches) {
    Position position;
    if (!position.InitialiseFromFen(s.fen)) return 1;
    DepthSearch(position, s.depth);
  }
  return 0;
}
