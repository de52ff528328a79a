#include "tools/match/game_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(GameClock, ChargesTheMoveThenAddsTheIncrement) {
  GameClock clock(TimeControl{1000, 100}, 0);
  EXPECT_EQ(clock.AllowanceMs(), 1000);
  ASSERT_TRUE(clock.Charge(300));
  EXPECT_EQ(clock.RemainingMs(), 800);
  // Using every millisecond left is still in time; the increment comes after.
  ASSERT_TRUE(clock.Charge(800));
  EXPECT_EQ(clock.RemainingMs(), 100);
  EXPECT_EQ(clock.AllowanceMs(), 100);
  // One millisecond more than was left: the flag falls, no increment.
  EXPECT_FALSE(clock.Charge(101));
  EXPECT_EQ(clock.RemainingMs(), -1);
}

TEST(GameClock, MarginAllowsRunningSlightlyOver) {
  GameClock clock(TimeControl{500, 0}, 50);
  EXPECT_EQ(clock.AllowanceMs(), 550);
  ASSERT_TRUE(clock.Charge(540));
  EXPECT_EQ(clock.RemainingMs(), -40);
  // The engine is never told a time below 1 ms.
  EXPECT_EQ(clock.ReportedMs(), 1);
  EXPECT_EQ(clock.AllowanceMs(), 10);
  EXPECT_FALSE(clock.Charge(11));
}

TEST(GameClock, NoIncrement) {
  GameClock clock(TimeControl{2000, 0}, 0);
  for (int move = 0; move < 4; ++move) ASSERT_TRUE(clock.Charge(500));
  EXPECT_EQ(clock.RemainingMs(), 0);
  EXPECT_FALSE(clock.Charge(1));
}

}  // namespace
