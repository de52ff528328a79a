/*
 * Checks the order in which the search tries moves, and the killer and history tables that feed
 * it. The fixture generates the legal moves of one small position, has OrderMoves sort them with
 * the test's own SearchData, and compares them as text. Tests fill the tables through AddKiller
 * and AddHistory, or directly, and then order the moves again. The last two tests check the
 * updates of those tables without a position.
 */
#include "search/move_ordering.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/move_generation.h"
#include "search/transposition_table.h"
#include "search_test_support.h"

namespace {

// The suffix x marks captures, which the printed squares alone do not show. Lengths then tell the
// kinds apart: e1f1 has 4 characters, e4d5x and b7b8q have 5, b7a8qx has 6.
std::vector<std::string> Texts(const MoveList& moves) {
  std::vector<std::string> texts;
  for (const Move& move : moves) {
    std::string text;
    move.Print(text);
    texts.push_back(text + (move.IsCapture() ? "x" : ""));
  }
  return texts;
}

Move Find(const MoveList& moves, const std::string& text) {
  for (const Move& move : moves) {
    std::string t;
    move.Print(t);
    if (t == text) return move;
  }
  // ADD_FAILURE is used because the fatal assertions cannot stand in a function that returns a
  // value. The test goes on with an empty move.
  ADD_FAILURE() << "no move " << text;
  return Move();
}

class MoveOrderingTest : public ::testing::Test {
 protected:
  // White has quiet moves, castling, one plain capture (e4d5) and a pawn on b7 that can promote on
  // b8 or by taking on a8, so every band has a member.
  void SetUp() override { position = PositionFromFen("r3k3/1P6/8/3p4/4P3/8/8/4K2R w K - 0 1"); }

  // Generates the list afresh each time, so ties fall back to the generator's order and not to an
  // earlier sort. The 2 selects the killers stored at index 2.
  std::vector<std::string> Ordered() {
    MoveList moves;
    LegalMoves(position, moves);
    OrderMoves(moves, position, 2, *locals);
    return Texts(moves);
  }

  Position position;
  std::unique_ptr<SearchData> locals = std::make_unique<SearchData>();
};

TEST_F(MoveOrderingTest, BandsAndGeneratorOrderAmongEquals) {
  MoveList generated;
  LegalMoves(position, generated);
  std::vector<std::string> quiet;
  for (const std::string& t : Texts(generated))
    if (t.size() == 4) quiet.push_back(t);
  const std::vector<std::string> ordered = Ordered();
  ASSERT_EQ(ordered.size(), generated.size());

  // Queen promotions (in generator order), then the winning capture, then
  // quiet moves as generated, then the under-promotions.
  std::vector<std::string> queens;
  for (const std::string& t : Texts(generated))
    if (t.size() >= 5 && t[4] == 'q') queens.push_back(t);
  ASSERT_EQ(queens.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(ordered.begin(), ordered.begin() + 2), queens);
  EXPECT_EQ(ordered[2], "e4d5x");
  EXPECT_EQ(std::vector<std::string>(ordered.begin() + 3, ordered.begin() + 3 + quiet.size()), quiet);
  // What remains must be under-promotions: 5 characters, or 6 with the capture mark. A plain
  // capture such as e4d5x would fail, as it ends in x with only 5.
  for (std::size_t i = 3 + quiet.size(); i < ordered.size(); ++i) {
    EXPECT_EQ(ordered[i].size(), ordered[i].back() == 'x' ? 6u : 5u) << ordered[i];
    EXPECT_NE(ordered[i][4], 'q') << ordered[i];
  }
}

TEST_F(MoveOrderingTest, KillersHistoryAndHashMoveRaiseQuietMoves) {
  MoveList moves;
  LegalMoves(position, moves);
  AddKiller(Find(moves, "e1f1"), 2, locals->killers);  // slot 1
  AddKiller(Find(moves, "e1f1"), 2, locals->killers);  // again: to slot 0
  AddKiller(Find(moves, "h1h5"), 2, locals->killers);  // slot 1
  EXPECT_EQ(locals->killers[2].moves[0], Find(moves, "e1f1"));
  EXPECT_EQ(locals->killers[2].moves[1], Find(moves, "h1h5"));
  AddHistory(Find(moves, "e4e5"), 3, locals->history, WHITE);
  // Depth 3 adds 3 * 3 = 9. The indices are colour, from and to: e4 is 3 * 8 + 4 = 28 and e5 is
  // 36.
  EXPECT_EQ(locals->history[1][28][36], 9u);

  std::vector<std::string> ordered = Ordered();
  EXPECT_EQ(ordered[2], "e4d5x");
  // The killer in slot 0 goes before the one in slot 1, and both go before a move with history
  // only.
  EXPECT_EQ(ordered[3], "e1f1");
  EXPECT_EQ(ordered[4], "h1h5");
  EXPECT_EQ(ordered[5], "e4e5");

  // A stored move of the position comes first, whatever its kind.
  tTable.AddEntry(Find(moves, "b7b8n"), position.GetZobristKey(), 0, 1, position.TurnCount, 0, Exact);
  ordered = Ordered();
  // Without the table entry this under-promotion belongs to the last band.
  EXPECT_EQ(ordered[0], "b7b8n");
}

TEST_F(MoveOrderingTest, HistoryScoresStopAtAMillion) {
  MoveList moves;
  LegalMoves(position, moves);
  // Generated in the order e4e5, e1g1, ..., h1h5.
  const auto count = [&](const char* text) -> std::uint32_t& {
    const Move move = Find(moves, text);
    // Returned by reference, so the assignments below write into the history table itself.
    return locals->history[WHITE][move.GetFrom()][move.GetTo()];
  };
  count("e4e5") = 1'500'000;
  count("e1g1") = 999'999;
  count("h1h5") = 3'000'000;
  // Both counters above the cap score the same and keep the generator's order;
  // the one just below it follows them.
  const std::vector<std::string> ordered = Ordered();
  EXPECT_EQ(ordered[2], "e4d5x");
  // By raw count h1h5 would lead with 3,000,000; capped, it ties with e4e5 and stays behind it.
  EXPECT_EQ(std::vector<std::string>(ordered.begin() + 3, ordered.begin() + 6),
            (std::vector<std::string>{"e4e5", "h1h5", "e1g1"}));
}

TEST(Killers, OnlyQuietMovesAndTheSecondCutOffPromotes) {
  std::vector<Killer> killers(100);
  const Move a(12, 20, QUIET), b(6, 21, QUIET);
  for (const Move& ignored : {Move(12, 21, CAPTURE), Move(36, 43, EN_PASSANT), Move(49, 57, QUEEN_PROMOTION)}) {
    AddKiller(ignored, 5, killers);
    EXPECT_TRUE(killers[5].moves[0].IsUninitialized() && killers[5].moves[1].IsUninitialized());
  }
  AddKiller(a, 5, killers);
  EXPECT_EQ(killers[5].moves[1], a);
  EXPECT_TRUE(killers[5].moves[0].IsUninitialized());
  AddKiller(a, 5, killers);
  EXPECT_EQ(killers[5].moves[0], a);
  // The first b fills slot 1 and leaves a in slot 0; the second moves b up to slot 0 and a down to
  // slot 1.
  AddKiller(b, 5, killers);
  AddKiller(b, 5, killers);
  EXPECT_EQ(killers[5].moves[0], b);
  EXPECT_EQ(killers[5].moves[1], a);
}

TEST(History, SquaresTheDepthAndWrapsInsteadOfOverflowing) {
  auto locals = std::make_unique<SearchData>();
  const Move quiet(12, 20, QUIET);
  AddHistory(quiet, 0, locals->history, BLACK);
  EXPECT_EQ(locals->history[0][12][20], 0u);
  AddHistory(Move(12, 21, CAPTURE), 5, locals->history, BLACK);
  AddHistory(Move(52, 60, QUEEN_PROMOTION), 5, locals->history, BLACK);
  EXPECT_EQ(locals->history[0][12][21], 0u);
  EXPECT_EQ(locals->history[0][52][60], 0u);
  AddHistory(quiet, 70000, locals->history, BLACK);
  // The product 4,900,000,000 does not fit in 32 bits, so both sides wrap modulo 2^32 to
  // 605,032,704. The counter was still 0, since depth 0 added nothing.
  EXPECT_EQ(locals->history[0][12][20], 70000u * 70000u);
}

}  // namespace
