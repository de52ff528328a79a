#include "search/negascout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "board/move_generation.h"
#include "search/search_control.h"
#include "search/score.h"
#include "search/transposition_table.h"
#include "search_test_support.h"
#include "support/test_data.h"

namespace {

constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max();

std::vector<std::string> PerftFens() {
  std::vector<std::string> fens;
  std::ifstream in(TestDataPath("perft.epd"));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) fens.push_back(line.substr(0, line.find(';')));
  return fens;
}

// Every one of the 65536 move words passes exactly when it is a legal move
// of the position: a mixed or colliding table entry can never make an
// impossible move, and no legal hash move is thrown away.
TEST(HashMoveIsValid, AcceptsExactlyTheLegalMoveWords) {
  std::vector<std::string> fens = PerftFens();
  ASSERT_GE(fens.size(), 100u) << "perft.epd not found under " << TestDataDir();
  // Positions with every special kind at hand: en passant both ways, castling
  // through attacked squares, promotions with and without capture, pins.
  fens.insert(fens.end(), {
                              "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
                              "rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3",
                              "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
                              "r3k2r/8/8/8/8/5q2/8/R3K2R w KQkq - 0 1",
                              "1r2k3/P1P5/8/8/8/8/p1p5/1R2K3 w - - 0 1",
                              "1r2k3/P1P5/8/8/8/8/p1p5/1R2K3 b - - 0 1",
                              "4k3/8/8/2KPp2r/8/8/8/8 w - e6 0 1",
                          });
  for (const std::string& fen : fens) {
    const Position position = PositionFromFen(fen);
    MoveList legal;
    LegalMoves(position, legal);
    // Indexed by the 16-bit move word, so each candidate is looked up directly instead of
    // searching the legal list.
    std::vector<bool> isLegal(65536, false);
    for (const Move& move : legal) isLegal[move.Data] = true;
    for (unsigned word = 1; word < 65536; ++word) {
      const Move move(static_cast<std::uint16_t>(word));
      // A fatal assertion ends the test at the first wrong word; one broken rule could otherwise
      // print thousands of failures.
      ASSERT_EQ(HashMoveIsValid(position, move), isLegal[word]) << fen << " word " << word;
    }
  }
}

// Dead means that no mate can arise, not merely that none can be forced: two knights, or bishops
// on opposite colours (d6 dark, d3 light), still allow a mate with the opponent's help. A lone
// pawn counts as material because it can promote.
TEST(NegaScoutDraws, DeadPositionsAreThoseWithoutMatingMaterial) {
  struct Case { const char* fen; bool dead; };
  const Case cases[] = {
      {"8/8/4k3/8/8/4K3/8/8 w - - 0 1", true},    {"8/8/4k3/8/8/3BK3/8/8 w - - 0 1", true},
      {"8/8/4k3/8/8/3NK3/8/8 b - - 0 1", true},   {"8/8/3nk3/8/8/4K3/8/8 w - - 0 1", true},
      {"8/8/4k3/8/8/2NNK3/8/8 w - - 0 1", false}, {"8/8/3bk3/8/8/3BK3/8/8 w - - 0 1", false},
      {"8/8/4k3/8/8/3PK3/8/8 w - - 0 1", false},  {"8/8/4k3/8/8/3RK3/8/8 w - - 0 1", false},
      {"8/8/3qk3/8/8/4K3/8/8 w - - 0 1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(DeadPosition(PositionFromFen(c.fen)), c.dead) << c.fen;
}

TEST(NegaScoutDraws, AnEarlierOccurrenceCountsFromThreePliesAndTwoAnywhere) {
  Position position = PositionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_FALSE(CheckForRep(position, 5));
  // Both knights go out and come back, so four plies restore the starting position with white to
  // move: one earlier occurrence.
  for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8"}) ASSERT_TRUE(position.ApplyMove(std::string_view(move)));
  EXPECT_FALSE(CheckForRep(position, 0));
  EXPECT_FALSE(CheckForRep(position, 2));
  EXPECT_TRUE(CheckForRep(position, 3));
  for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8"}) ASSERT_TRUE(position.ApplyMove(std::string_view(move)));
  // Now there are two earlier occurrences, which count even at distance 0, where a single one did
  // not.
  EXPECT_TRUE(CheckForRep(position, 0));
}

// A node whose position occurred earlier in the game takes no cut from the table: the
// stored score knows nothing of the repetition. The same entry does cut a node met
// for the first time.
TEST(NegaScoutDraws, AnEarlierOccurrenceTakesNoCutFromTheTable) {
  constexpr int kPlanted = 700;
  const auto searchWithPlantedEntry = [](Position& position) {
    tTable.ResetTable();
    tTable.AddEntry(Move(), position.GetZobristKey(), kPlanted, 10, position.TurnCount, 1, Exact);
    SearchControl control;
    auto locals = std::make_unique<SearchData>();
    locals->timeManager.StartSearch(kNoLimit, kNoLimit, control);
    ThreadSharedData shared(1, true, control);
    const int colour = position.CurrentTurn ? 1 : -1;
    const int score = NegaScout(position, 1, 1, -1, 0, colour, 1, false, *locals, shared).score;
    tTable.ResetTable();
    return score;
  };
  Position fresh = PositionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(searchWithPlantedEntry(fresh), kPlanted);
  Position repeated = fresh;
  for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8"}) ASSERT_TRUE(repeated.ApplyMove(std::string_view(move)));
  ASSERT_EQ(repeated.GetZobristKey(), fresh.GetZobristKey());
  EXPECT_LT(searchWithPlantedEntry(repeated), kPlanted / 2);
}

// A drawn position ends a node at once anywhere inside the tree, before any move is
// made; at the root its moves are searched and the best of them comes back.
TEST(NegaScoutDraws, EndANodeInsideTheTreeButNotTheRoot) {
  for (const DrawnRoot& root : DrawnRoots()) {
    Position position = PositionOf(root);
    const std::set<std::string> legal = LegalMoveTexts(position);
    const int colour = position.CurrentTurn == WHITE ? 1 : -1;
    tTable.ResetTable();
    for (const unsigned distance : {3u, 1u, 0u}) {
      SearchControl control;
      SearchData locals;
      locals.timeManager.StartSearch(kNoLimit, kNoLimit, control);
      ThreadSharedData shared(1, true, control);
      const std::uint64_t nodesBefore = position.NodeCount;
      const SearchResult result =
          NegaScout(position, 1, 1, -SCORE_INFINITE, SCORE_INFINITE, colour, distance, false, locals, shared);
      std::string move;
      result.move.Print(move);
      if (distance > 0) {
        EXPECT_EQ(result.score, 0) << root.name << " at distance " << distance;
        EXPECT_TRUE(result.move.IsUninitialized()) << root.name << " at distance " << distance;
        EXPECT_EQ(position.NodeCount, nodesBefore) << root.name << " made a move at distance " << distance;
      } else {
        EXPECT_TRUE(legal.count(move)) << root.name << ": " << move;
        EXPECT_GT(position.NodeCount, nodesBefore) << root.name;
        ASSERT_FALSE(locals.pvTable[0].empty()) << root.name;
        EXPECT_EQ(locals.pvTable[0][0], result.move) << root.name;
      }
    }
  }
}

// Moves from text are never taken back, however many: the key history holds every one
// of them, so a repetition is seen across the whole game.
TEST(NegaScoutDraws, RepetitionsCountAcrossLongMoveListsFromText) {
  Position position = PositionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const std::uint64_t start = position.GetZobristKey();
  for (const char* move : {"e2e4", "e7e5", "d2d4", "e5d4"}) ASSERT_TRUE(position.ApplyMove(std::string_view(move)));
  const std::uint64_t afterOpening = position.GetZobristKey();
  // 400 plies of knights out and back: each four of them come back to afterOpening.
  for (int lap = 0; lap < 100; ++lap) {
    for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8"}) {
      ASSERT_TRUE(position.ApplyMove(std::string_view(move))) << "lap " << lap << " " << move;
    }
    ASSERT_EQ(position.GetZobristKey(), afterOpening) << "lap " << lap;
    ASSERT_EQ(position.Net.IncrementalDepth, 0u) << "lap " << lap;
    EXPECT_EQ(CheckForRep(position, 0), lap >= 1) << "lap " << lap;
    EXPECT_TRUE(CheckForRep(position, 3)) << "lap " << lap;
  }
  ASSERT_EQ(position.PreviousKeys.size(), 404u);
  EXPECT_EQ(position.GetPreviousKey(0), start);
  EXPECT_EQ(position.GetPreviousKey(4), afterOpening);
  // A new position after all that is no repetition at the root.
  ASSERT_TRUE(position.ApplyMove(std::string_view("b1c3")));
  EXPECT_FALSE(CheckForRep(position, 0));
  EXPECT_FALSE(CheckForRep(position, 3));
}

TEST(NegaScoutReductions, LateMovesAreReducedByTheSquareRootFormula) {
  struct Case { int depth, n; bool pv; int reduction; };
  // The values fit half of sqrt(depth - 1) + sqrt(n - 1), rounded down, with two thirds of it when
  // pv is set. Depth 26 and n 26 give (5 + 5) / 2 = 5, and 3.33 becomes 3.
  const Case cases[] = {
      {10, 4, false, 2}, {10, 4, true, 1}, {1, 4, false, 0}, {1, 4, true, 0},
      {5, 10, false, 2}, {5, 10, true, 1}, {26, 26, false, 5}, {26, 26, true, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(Reduction(c.depth, c.n, c.pv), c.reduction) << c.depth << " " << c.n;
}

}  // namespace
