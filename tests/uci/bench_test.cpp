/*
 * Checks the speed figure of the benchmark and that its positions can be loaded.
 */
#include "uci/bench.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "board/bitboard.h"
#include "board/position.h"
#include "board/zobrist.h"

namespace {

TEST(BenchSpeed, WholeNodesPerMillisecondTimesAThousand) {
  struct Case {
    std::uint64_t nodes;
    std::int64_t elapsedMs;
    std::int32_t expected;
  };
  // 8192 nodes in 3 ms are 2730 whole nodes per millisecond, so 2730000. The cap is 2147483000
  // because the next multiple of 1000 no longer fits in int32.
  const Case cases[] = {
      {4096000, 1000, 4096000},
      {999, 1000, 0},  // the remainder per millisecond is dropped
      {8192, 3, 2730000},
      {4096, 0, 4096000},       // no measurable time counts 1 ms
      {4096, -7, 4096000},
      {2147483ull * 5, 5, 2147483000},
      {2147484ull, 1, 2147483000},  // beyond int32: the largest multiple of 1000
      {std::numeric_limits<std::uint64_t>::max(), 1, 2147483000},
      {0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BenchSpeed(c.nodes, c.elapsedMs), c.expected) << c.nodes << " nodes in " << c.elapsedMs << " ms";
}

TEST(BenchMarkPositions, EveryEntryIsAPositionTheBoardAccepts) {
  // The key and bitboard tables are filled before the first FEN is read, as this test cannot count
  // on another having done it.
  ZobristInit();
  BBInit();
  Position position;
  ASSERT_EQ(benchMarkPositions.size(), 35u);
  for (const std::string_view fen : benchMarkPositions) EXPECT_TRUE(position.InitialiseFromFen(fen)) << fen;
}

}  // namespace
