/*
 * Checks the packed move value, its printed coordinates and the list that holds moves. Squares and
 * a kind flag go through the constructor or the setters into one word, and the getters must give
 * them back from it. An order score sits beside that word. The last test follows a list's entries
 * through growth, copying and assignment.
 */
#include "board/move.h"

#include <gtest/gtest.h>

#include "board/move_list.h"
#include "support/engine/board_setup.h"

namespace {

TEST(Move, FieldsAndKindBits) {
  struct Case {
    unsigned flag;
    bool capture;
    bool promotion;
  } cases[] = {
      {QUIET, false, false},           {PAWN_DOUBLE_MOVE, false, false},     {KING_CASTLE, false, false},
      {QUEEN_CASTLE, false, false},    {CAPTURE, true, false},               {EN_PASSANT, true, false},
      {KNIGHT_PROMOTION, false, true}, {QUEEN_PROMOTION, false, true},       {KNIGHT_PROMOTION_CAPTURE, true, true},
      {ROOK_PROMOTION_CAPTURE, true, true}, {QUEEN_PROMOTION_CAPTURE, true, true},
  };
  for (const Case& c : cases) {
    const Move move(Sq("b7"), Sq("a8"), c.flag);
    EXPECT_EQ(move.GetFrom(), Sq("b7"));
    EXPECT_EQ(move.GetTo(), Sq("a8"));
    EXPECT_EQ(move.GetFlag(), c.flag);
    EXPECT_EQ(move.IsCapture(), c.capture) << c.flag;
    EXPECT_EQ(move.IsPromotion(), c.promotion) << c.flag;
    EXPECT_EQ(move.OrderScore, 0);
  }
  // The low two bits of this promotion flag hold the piece type less one, so the type can be read
  // from the flag without a table.
  EXPECT_EQ((ROOK_PROMOTION_CAPTURE & 3) + 1, static_cast<unsigned>(ROOK));
}

TEST(Move, WordLayoutAndSetters) {
  Move move(12, 28, PAWN_DOUBLE_MOVE);
  // From fills bits 0 to 5, to fills bits 6 to 11 and the flag starts at bit 12: 12 + 1792 + 4096
  // = 5900.
  EXPECT_EQ(move.Data, 12 | 28 << 6 | 1 << 12);
  move.SetTo(20);
  move.SetFlag(QUIET);
  move.SetFrom(13);
  // Each setter has to clear its own field before writing it and leave the others alone. Any bit
  // left from 12, 28 or the old flag would spoil 13 + 1280 = 1293.
  EXPECT_EQ(move.Data, 13 | 20 << 6);
  EXPECT_EQ(Move(static_cast<std::uint16_t>(move.Data)), move);
  EXPECT_TRUE(Move().IsUninitialized());
  EXPECT_TRUE(Move(std::uint16_t{0}).IsUninitialized());
  move.Reset();
  EXPECT_TRUE(move.IsUninitialized());
}

TEST(Move, EqualityIgnoresTheOrderScore) {
  Move a(1, 2, QUIET);
  Move b(1, 2, QUIET);
  a.OrderScore = 5;
  b.OrderScore = -7;
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a == Move(1, 2, CAPTURE));
}

TEST(Move, PrintsCoordinateText) {
  struct Case {
    Move move;
    const char* text;
  } cases[] = {
      {Move(Sq("b7"), Sq("a8"), QUEEN_PROMOTION_CAPTURE), "b7a8q"},
      {Move(Sq("e7"), Sq("e8"), KNIGHT_PROMOTION), "e7e8n"},
      {Move(Sq("e7"), Sq("e8"), BISHOP_PROMOTION_CAPTURE), "e7e8b"},
      {Move(Sq("a2"), Sq("a1"), ROOK_PROMOTION), "a2a1r"},
      {Move(Sq("e1"), Sq("g1"), KING_CASTLE), "e1g1"},
      {Move(Sq("h8"), Sq("a1"), CAPTURE), "h8a1"},
      {Move(), "a1a1"},
  };
  for (const Case& c : cases) EXPECT_EQ(MoveText(c.move), c.text);
}

TEST(MoveList, GrowsPastItsInlineEntriesAndCopies) {
  MoveList list;
  // From cycles through 0 to 63 and to rises by one every 64 entries, so all 600 moves differ and
  // a misplaced entry shows. Entry 599 goes from 23 to 9.
  for (unsigned i = 0; i < 600; ++i) list.push_back(Move(i & 63, (i >> 6) & 63, QUIET));
  ASSERT_EQ(list.size(), 600u);
  for (unsigned i = 0; i < 600; ++i) EXPECT_EQ(list[i], Move(i & 63, (i >> 6) & 63, QUIET));
  const MoveList copy = list;
  EXPECT_TRUE(std::equal(copy.begin(), copy.end(), list.begin(), list.end()));
  MoveList small;
  small.push_back(Move(1, 2, QUIET));
  // The target already holds a move, which assignment must replace rather than append to.
  small = copy;
  EXPECT_EQ(small.size(), 600u);
  EXPECT_EQ(small.back(), list.back());
}

}  // namespace
