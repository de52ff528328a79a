// The search's golden figures with the material network (material_search.h),
// and the network itself, whose scores must stay chess-like for the figures to
// exercise the pruning margins.
#include "material_search.h"

#include <gtest/gtest.h>

#include "network/evaluation.h"
#include "search_test_support.h"

namespace {

TEST(MaterialNetwork, ScoresMaterialWithALittlePlacement) {
  struct Case {
    const char* fen;
    int low, high;  // white's view, side-to-move bonus included
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 10, 10},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", -10, -10},
      {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 880, 940},   // a queen up
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/R1BQKBNR w KQkq - 0 1", -330, -280}, // a knight down
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", 100, 130},                          // one pawn
      {"4k3/8/4P3/8/8/8/8/4K3 w - - 0 1", 150, 180},                          // on the sixth rank
      {"4k3/4P3/8/8/8/8/8/4K3 w - - 0 1", 300, 350},                          // and on the seventh
      {"4k3/8/8/8/3N4/8/8/4K3 w - - 0 1", 320, 340},                          // a knight in the centre
      {"4k3/8/8/8/8/8/8/N3K3 w - - 0 1", 300, 315},                           // and on the rim
  };
  for (const Case& c : cases) {
    Position position = PositionFromFen(c.fen);
    position.Net = MaterialNetwork();
    position.Net.RecalculateIncremental(position.GetInputLayer());
    EvalCacheTable cache;
    const int score = EvaluatePositionNet(position, cache);
    EXPECT_GE(score, c.low) << c.fen;
    EXPECT_LE(score, c.high) << c.fen;
  }
}

TEST(MaterialSearch, FixedDepthFiguresAreGolden) {
  InitEngineTables();
  for (const MaterialSearchCase& c : kMaterialSearches) {
    const SearchFigure figure = MaterialSearch(c.fen, c.depth);
    EXPECT_EQ(figure.nodes, c.nodes) << c.fen << " depth " << c.depth;
    EXPECT_EQ(figure.bestMove, c.bestMove) << c.fen << " depth " << c.depth;
    EXPECT_EQ(figure.score, c.score) << c.fen << " depth " << c.depth;
  }
}

}  // namespace
