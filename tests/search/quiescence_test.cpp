#include "search/quiescence.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "network/evaluation.h"
#include "search_test_support.h"

namespace {

// A run under a clock without a limit: one never started has run out at once, and the
// first iteration's nodes below the root would then be scored by evaluation alone.
struct QuiescenceRun {
  QuiescenceRun() { locals->timeManager.StartSearch(kNoLimit, kNoLimit, control); }

  static constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max();
  std::unique_ptr<SearchData> locals = std::make_unique<SearchData>();
  SearchControl control;
  ThreadSharedData shared{1, true, control};

  SearchResult Run(Position& position, int alpha, int beta, unsigned distance, int depthRemaining) {
    const int colour = position.CurrentTurn ? 1 : -1;
    return Quiescence(position, 1, alpha, beta, colour, distance, depthRemaining, *locals, shared);
  }
};

TEST(Quiescence, ACheckmatedSideScoresItsDistance) {
  Position position = PositionFromFen("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
  // The score is -10000 + 5: the farther the mate is from the root, the less bad it is for the
  // mated side.
  EXPECT_EQ(QuiescenceRun().Run(position, -30000, 30000, 5, 0).score, -9995);
}

TEST(Quiescence, AQuietPositionOrAHighStandPatReturnsTheStaticScore) {
  Position quiet = PositionFromFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  QuiescenceRun run;
  const int staticScore = EvaluatePositionNet(quiet, run.locals->evalCache);
  const SearchResult result = run.Run(quiet, -30000, 30000, 1, 0);
  EXPECT_EQ(result.score, staticScore);
  EXPECT_TRUE(result.move.IsUninitialized());

  // A queen hangs, but a stand pat at or above beta is returned as it is.
  Position tactical = PositionFromFen("4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1");
  const int white = EvaluatePositionNet(tactical, run.locals->evalCache);
  // Beta lies 49 below the static score. The result is that score itself, not beta, so the search
  // returns values outside its window.
  const SearchResult cut = run.Run(tactical, white - 50, white - 49, 1, 0);
  EXPECT_EQ(cut.score, white);
}

TEST(Quiescence, TheRemainingDepthChangesNothing) {
  // Captures on both sides to resolve.
  Position position = PositionFromFen("r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4");
  // Each run has fresh search data, so the second cannot reuse evaluations cached by the first.
  // The captures include h5f7, which is mate.
  const SearchResult a = QuiescenceRun().Run(position, -30000, 30000, 1, 0);
  const SearchResult b = QuiescenceRun().Run(position, -30000, 30000, 1, -7);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.move, b.move);
}

}  // namespace
