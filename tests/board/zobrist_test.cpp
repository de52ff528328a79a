#include "board/zobrist.h"

#include <gtest/gtest.h>

#include <random>

#include "board/mt19937_64.h"
#include "support/engine/board_setup.h"

namespace {

TEST(MT19937_64, SingleSeedMatchesTheStandardEngine) {
  // std::mt19937_64 is defined by the same recurrence with the single-seed routine.
  MT19937_64 ours;
  ours.init_genrand64(5489);
  std::mt19937_64 reference(5489);
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(ours.genrand64_int64(), reference()) << i;
}

TEST(MT19937_64, UnseededUsesTheDefaultSeed) {
  MT19937_64 ours;
  std::mt19937_64 reference;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ours.genrand64_int64(), reference());
}

TEST(ZobristTable, HoldsTheReferenceOutputsOfTheKeyArraySeeding) {
  // The first outputs listed by the published reference program for the key array
  // {0x12345, 0x23456, 0x34567, 0x45678}.
  ASSERT_EQ(ZobristTable.size(), 781u);
  EXPECT_EQ(ZobristTable[0], 7266447313870364031ULL);
  EXPECT_EQ(ZobristTable[1], 4946485549665804864ULL);
  EXPECT_EQ(ZobristTable[2], 16945909448695747420ULL);
  EXPECT_EQ(ZobristTable[3], 16394063075524226720ULL);
  EXPECT_EQ(ZobristTable[4], 4873882236456199058ULL);
}

}  // namespace
