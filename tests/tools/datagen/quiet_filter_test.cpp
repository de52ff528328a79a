/*
 * Checks which positions IsQuietSample keeps for training, one table row per reason. Each rejected
 * row departs from an accepted one in a single respect, so a failure points to the rule that
 * broke.
 */
#include "tools/datagen/quiet_filter.h"

#include <gtest/gtest.h>

namespace {

struct FilterCase {
  const char* name;
  SampleCandidate candidate;
  bool quiet;
};

TEST(IsQuietSample, KeepsOnlyQuietSearchedPositions) {
  // Squares count from a1 = 0, so 12 is e2 and 28 is e4.
  const Move e2e4(12, 28, PAWN_DOUBLE_MOVE);
  const Move quiet(6, 21, QUIET);  // g1f3
  // A candidate lists in check, move, score and random ply, in that order. The score limit is
  // exclusive on both sides: 8999 and -8999 are kept, 9000 and -9000 are not.
  const FilterCase cases[] = {
      {"quiet move", {false, quiet, 35, false}, true},
      {"double push", {false, e2e4, -120, false}, true},
      {"castling", {false, Move(4, 6, KING_CASTLE), 0, false}, true},
      {"in check", {true, quiet, 35, false}, false},
      {"capture", {false, Move(28, 35, CAPTURE), 35, false}, false},
      {"en passant", {false, Move(36, 43, EN_PASSANT), 35, false}, false},
      {"promotion", {false, Move(52, 60, QUEEN_PROMOTION), 35, false}, false},
      {"under-promotion", {false, Move(52, 60, KNIGHT_PROMOTION), 35, false}, false},
      {"capturing promotion", {false, Move(52, 61, ROOK_PROMOTION_CAPTURE), 35, false}, false},
      {"random ply", {false, quiet, 35, true}, false},
      {"no move", {false, Move(), 35, false}, false},
      {"largest kept score", {false, quiet, 8999, false}, true},
      {"smallest kept score", {false, quiet, -8999, false}, true},
      {"score 9000", {false, quiet, 9000, false}, false},
      {"score -9000", {false, quiet, -9000, false}, false},
      {"mate score", {false, quiet, 9995, false}, false},
      {"mated score", {false, quiet, -9990, false}, false},
  };
  for (const FilterCase& c : cases) EXPECT_EQ(IsQuietSample(c.candidate), c.quiet) << c.name;
}

}  // namespace
