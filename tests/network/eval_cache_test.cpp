/*
 * Checks a cache of scores indexed by the low 16 bits of a 64-bit key, where an entry answers only
 * for the full key stored there last.
 */
#include "network/eval_cache.h"

#include <gtest/gtest.h>

#include <type_traits>

static_assert(!std::is_copy_constructible_v<EvalCacheTable> && !std::is_copy_assignable_v<EvalCacheTable>,
              "the table owns its block");

TEST(EvalCacheTable, HitsOnlyTheExactKeyLastStoredAtItsIndex) {
  EvalCacheTable table;
  const std::uint64_t key = 0x123456789ABCDEF0;
  // The mask flips bits 16 to 31 only: 0x9ABC there becomes 0x6543, while the low bits 0xDEF0 that
  // pick the entry stay.
  const std::uint64_t sameIndex = key ^ 0xFFFF0000;  // same low 16 bits
  std::int32_t score = 77;

  EXPECT_FALSE(table.GetEntry(key, score));
  EXPECT_EQ(score, 77) << "a miss leaves the score alone";

  table.AddEntry(key, 5000);
  ASSERT_TRUE(table.GetEntry(key, score));
  EXPECT_EQ(score, 5000) << "stored before any bound";
  EXPECT_FALSE(table.GetEntry(sameIndex, score));

  table.AddEntry(sameIndex, -12);
  EXPECT_FALSE(table.GetEntry(key, score)) << "replaced by the later key";
  ASSERT_TRUE(table.GetEntry(sameIndex, score));
  EXPECT_EQ(score, -12);

  table.AddEntry(key + 1, 3);  // the next index leaves this one alone
  ASSERT_TRUE(table.GetEntry(sameIndex, score));
  EXPECT_EQ(score, -12);
}

TEST(EvalCacheTable, EveryEntryStartsAsKeyZeroScoreMinusOne) {
  EvalCacheTable table;
  for (const std::uint64_t index : {0ull, 1ull, 0x8000ull, 0xFFFFull}) {
    std::int32_t score = 0;
    EXPECT_FALSE(table.GetEntry(0xABCD000000000000ull | index, score));
  }
  // Key 0 is the exception that hits in an untouched table, because the fresh entry at index 0
  // already holds that key.
  std::int32_t score = 0;
  ASSERT_TRUE(table.GetEntry(0, score));
  EXPECT_EQ(score, -1);
}
