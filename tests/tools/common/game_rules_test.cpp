#include "tools/common/game_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine/board_setup.h"

namespace {

struct FenCase {
  const char* fen;
  GameOutcome expected;
};

TEST(OutcomeByRules, PositionsFromFen) {
  const FenCase cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", GameOutcome::Ongoing},
      // Fool's mate.
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", GameOutcome::Checkmate},
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 80", GameOutcome::Checkmate},
      // A mate on the hundredth half-move still wins; so does a mate later than that.
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 100 80", GameOutcome::Checkmate},
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 140 80", GameOutcome::Checkmate},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", GameOutcome::Stalemate},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 100 1", GameOutcome::Stalemate},
      // Check that is not mate.
      {"7k/8/6K1/8/8/8/8/7Q b - - 0 1", GameOutcome::Ongoing},
      {"8/8/4k3/8/8/3K4/8/R7 w - - 99 90", GameOutcome::Ongoing},
      {"8/8/4k3/8/8/3K4/8/R7 w - - 100 90", GameOutcome::FiftyMoveRule},
      {"8/8/4k3/8/8/3K4/8/R7 b - - 130 90", GameOutcome::FiftyMoveRule},
      {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", GameOutcome::InsufficientMaterial},
      {"8/8/4k3/8/8/3K4/8/6N1 w - - 0 1", GameOutcome::InsufficientMaterial},
      {"6n1/8/4k3/8/8/3K4/8/8 b - - 0 1", GameOutcome::InsufficientMaterial},
      {"8/8/4k3/8/8/3K4/8/2B5 w - - 0 1", GameOutcome::InsufficientMaterial},
      {"2b5/8/4k3/8/8/3K4/8/8 w - - 0 1", GameOutcome::InsufficientMaterial},
      // Bishops all on dark squares (c1, f8, a3) against bishops on light ones (c8).
      {"5b2/8/4k3/8/8/3K4/8/2B5 w - - 0 1", GameOutcome::InsufficientMaterial},
      {"5b2/8/4k3/8/8/B2K4/8/2B5 w - - 0 1", GameOutcome::InsufficientMaterial},
      {"2b5/8/4k3/8/8/3K4/8/2B5 w - - 0 1", GameOutcome::Ongoing},
      {"8/8/4k3/8/8/3K4/8/2B2B2 w - - 0 1", GameOutcome::Ongoing},
      // Dead material is checked before the clock.
      {"8/8/4k3/8/8/3K4/8/8 w - - 120 1", GameOutcome::InsufficientMaterial},
      {"6n1/8/4k3/8/8/3K4/8/6N1 w - - 0 1", GameOutcome::Ongoing},
      {"8/8/4k3/8/8/3K4/8/5NN1 w - - 0 1", GameOutcome::Ongoing},
      {"6n1/8/4k3/8/8/3K4/8/2B5 w - - 0 1", GameOutcome::Ongoing},
      {"8/8/4k3/8/8/3K4/4P3/8 w - - 0 1", GameOutcome::Ongoing},
      {"8/8/4k3/8/8/3K4/8/7r w - - 0 1", GameOutcome::Ongoing},
      {"8/8/4k3/8/8/3K4/8/7q w - - 0 1", GameOutcome::Ongoing},
  };
  for (const FenCase& c : cases) {
    Position position;
    ASSERT_TRUE(position.InitialiseFromFen(c.fen)) << c.fen;
    EXPECT_EQ(OutcomeByRules(position), c.expected) << c.fen << ": " << OutcomeName(OutcomeByRules(position));
  }
}

struct SequenceCase {
  const char* name;
  const char* fen;
  std::vector<std::string> moves;
  // Outcome after the last move; every earlier position is Ongoing.
  GameOutcome expected;
};

TEST(OutcomeByRules, MoveSequences) {
  const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
  const std::vector<std::string> shuffle = {"g1f3", "g8f6", "f3g1", "f6g8"};
  const std::vector<std::string> blackFirstShuffle = {"g8f6", "g1f3", "f6g8", "f3g1"};
  auto repeat = [](std::vector<std::string> prefix, const std::vector<std::string>& cycle, int times) {
    for (int k = 0; k < times; ++k) prefix.insert(prefix.end(), cycle.begin(), cycle.end());
    return prefix;
  };
  const SequenceCase cases[] = {
      {"start position twice again", start, repeat({}, shuffle, 2), GameOutcome::ThreefoldRepetition},
      {"only twice", start, repeat({}, shuffle, 1), GameOutcome::Ongoing},
      {"rook and king shuffle", "8/8/4k3/8/8/3K4/8/R7 w - - 0 1", repeat({}, {"a1a2", "e6e7", "a2a1", "e7e6"}, 2),
       GameOutcome::ThreefoldRepetition},
      // After e2e4 no black pawn can take en passant: the position after it is the one the shuffles return to.
      {"unusable en passant square", start, repeat({"e2e4"}, blackFirstShuffle, 2),
       GameOutcome::ThreefoldRepetition},
      // Here d4 could take on e3, so the first position after e2e4 is a different one.
      {"usable en passant square", "rnbqkbnr/ppp1pppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       repeat({"e2e4"}, blackFirstShuffle, 2), GameOutcome::Ongoing},
      // ...where the position after the first shuffle move is the first to occur three times.
      {"usable en passant square, one more move", "rnbqkbnr/ppp1pppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       repeat(repeat({"e2e4"}, blackFirstShuffle, 2), {"g8f6"}, 1), GameOutcome::ThreefoldRepetition},
      // Losing the castling rights makes the first position a different one.
      {"castling rights lost", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
       repeat({"e1d1", "e8d8", "d1e1", "d8e8"}, {"e1d1", "e8d8", "d1e1", "d8e8"}, 1), GameOutcome::Ongoing},
      // The first position without any rights (after e8d8) comes a third time with the tenth move.
      {"castling rights lost, two moves more", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
       repeat({"e1d1", "e8d8", "d1e1", "d8e8", "e1d1", "e8d8", "d1e1", "d8e8"}, {"e1d1", "e8d8"}, 1),
       GameOutcome::ThreefoldRepetition},
      // The clock reaches 100 with this move: 98 + 2.
      {"fifty moves by moves", "8/8/4k3/8/8/3K4/8/R7 w - - 98 90", {"a1a2", "e6e7"}, GameOutcome::FiftyMoveRule},
      {"capture resets the clock", "8/8/4k3/8/8/3K4/8/R6r w - - 99 90", {"a1h1"}, GameOutcome::Ongoing},
      {"mate on the hundredth half-move", "7k/Q7/6K1/8/8/8/8/8 w - - 99 80", {"a7g7"}, GameOutcome::Checkmate},
  };
  for (const SequenceCase& c : cases) {
    Position position;
    ASSERT_TRUE(position.InitialiseFromFen(c.fen)) << c.name;
    for (std::size_t i = 0; i < c.moves.size(); ++i) {
      ASSERT_EQ(OutcomeByRules(position), GameOutcome::Ongoing) << c.name << " before move " << i;
      ASSERT_TRUE(position.ApplyMove(std::string_view(c.moves[i]))) << c.name << ": " << c.moves[i];
    }
    EXPECT_EQ(OutcomeByRules(position), c.expected) << c.name << ": " << OutcomeName(OutcomeByRules(position));
  }
}

}  // namespace
