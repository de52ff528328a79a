#include "search/transposition_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "support/captured_output.h"

namespace {

class TranspositionTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tTable.SetSize(1)); }
  void TearDown() override { tTable.SetSize(1); }
};

TEST_F(TranspositionTableTest, SizesAreMegabytesOf65536EmptyEntries) {
  EXPECT_EQ(tTable.EntryCount(), 65536u);
  for (std::uint64_t key : {0ull, 1ull, 65535ull, 0x123456789abcdefull}) {
    const TTEntry e = tTable.GetEntry(key);
    EXPECT_EQ(e.key, 0u);
    EXPECT_EQ(e.bound, Empty);
    EXPECT_EQ(e.age, 255);
  }
  ASSERT_TRUE(tTable.SetSize(16));
  EXPECT_EQ(tTable.EntryCount(), 1048576u);
  EXPECT_EQ(tTable.GetCapacity(0), 0);
  // Any size, not only powers of two: the slot is the key modulo the count.
  ASSERT_TRUE(tTable.SetSize(3));
  EXPECT_EQ(tTable.EntryCount(), 196608u);
  tTable.AddEntry(Move(7), 5, 0, 1, 0, 0, Exact);
  EXPECT_EQ(tTable.GetEntry(196608 + 5).key, 5u);
  EXPECT_EQ(tTable.GetEntry(131072 + 5).key, 0u);
  // The size it already has empties it all the same, as a new table would be.
  ASSERT_TRUE(tTable.SetSize(3));
  EXPECT_EQ(tTable.EntryCount(), 196608u);
  EXPECT_EQ(tTable.GetEntry(5).key, 0u);
  // Never an empty table: slots are found by a remainder.
  ASSERT_TRUE(tTable.SetSize(0));
  EXPECT_EQ(tTable.EntryCount(), 65536u);
}

TEST_F(TranspositionTableTest, SizeTheMachineCannotHoldIsRefusedAndTheOldTableKept) {
  tTable.AddEntry(Move(0x1234), 77, 50, 4, 10, 0, Exact);
  for (std::uint64_t megabytes : {std::uint64_t{1} << 30, ~std::uint64_t{0}}) {
    bool changed = true;
    const std::string out = CaptureStdout([&] { changed = tTable.SetSize(megabytes); });
    EXPECT_FALSE(changed);
    EXPECT_EQ(out.rfind("info string ", 0), 0u) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    EXPECT_EQ(tTable.EntryCount(), 65536u);
    EXPECT_EQ(tTable.GetEntry(77).move, 0x1234);
  }
}

// The old table is released before the new one is taken. When the system then refuses
// the new size, the table takes what it can get, empty, and says so; at no moment, not
// even between the release and the next allocation, is it without an entry.
TEST(TranspositionTableResize, RefusalAfterTheReleaseSaysWhatTheTableHolds) {
  constexpr std::uint64_t kMb = 65536;
  struct Case {
    std::uint64_t startMegabytes;  // 0: the one entry of a table as built
    std::uint64_t refusedAbove;    // allocations of more entries fail
    bool changed;
    const char* message;
    std::uint64_t entries;  // afterwards
    bool entryKept;
  };
  const Case cases[] = {
      {2, 3 * kMb, true, "", 3 * kMb, false},
      {2, 2 * kMb, false, "info string Hash of 3 MB does not fit in memory; the table keeps 2 MB, emptied\n",
       2 * kMb, false},
      {2, kMb, false, "info string Hash of 3 MB does not fit in memory; the table falls to 1 MB, emptied\n", kMb,
       false},
      {2, 1, false, "info string Hash of 3 MB does not fit in memory; the table falls to 1 entry, emptied\n", 1,
       false},
      // Not even the one entry that stands in meanwhile: nothing is released.
      {2, 0, false, "info string Hash of 3 MB does not fit in memory; the table keeps 2 MB\n", 2 * kMb, true},
      {0, 0, false, "info string Hash of 3 MB does not fit in memory; the table keeps 1 entry\n", 1, true},
  };
  for (const Case& c : cases) {
    std::uint64_t refusedAbove = ~std::uint64_t{0};
    const TranspositionTable* watched = nullptr;
    std::vector<std::uint64_t> countsSeen;
    TranspositionTable table([&](std::uint64_t entries) {
      if (watched) {
        countsSeen.push_back(watched->EntryCount());
        if (watched->EntryCount() > 0) watched->GetEntry(0x9e3779b97f4a7c15);  // must find a slot
      }
      return entries <= refusedAbove;
    });
    if (c.startMegabytes > 0) {
      ASSERT_TRUE(table.SetSize(c.startMegabytes));
    }
    table.AddEntry(Move(0x1234), 77, 50, 4, 10, 0, Exact);
    watched = &table;
    refusedAbove = c.refusedAbove;
    bool changed = !c.changed;
    const std::string out = CaptureStdout([&] { changed = table.SetSize(3); });
    EXPECT_EQ(changed, c.changed) << c.refusedAbove;
    EXPECT_EQ(out, c.message) << c.refusedAbove;
    EXPECT_EQ(table.EntryCount(), c.entries) << c.refusedAbove;
    EXPECT_EQ(table.GetEntry(77).move, c.entryKept ? 0x1234 : 0) << c.refusedAbove;
    EXPECT_FALSE(countsSeen.empty());
    for (std::uint64_t count : countsSeen) EXPECT_GE(count, 1u) << c.refusedAbove;
    // Whatever it holds, the table serves: a store is found again.
    table.AddEntry(Move(0x4321), 12345, 7, 3, 0, 0, Exact);
    EXPECT_EQ(table.GetEntry(12345).move, 0x4321) << c.refusedAbove;
    EXPECT_LE(table.GetCapacity(0), 1000);
  }
}

TEST_F(TranspositionTableTest, EntryKeepsLowBitsAndRootAge) {
  const TTEntry e(Move(0xABCD), 5, 123, 200, 3, 5, LowerBound);
  EXPECT_EQ(e.move, 0xABCD);
  EXPECT_EQ(e.score, 123);
  EXPECT_EQ(e.depth, 200 - 256);  // a depth above 127 reads back wrapped
  EXPECT_EQ(e.age, 14);           // (3 - 5) & 15
  EXPECT_EQ(RootAge(0x7fffffff, -0x7fffffff - 1), 15);  // wraps, never overflows
}

TEST_F(TranspositionTableTest, MateScoresAreStoredRelativeToTheNode) {
  struct Case { int score, storeDistance, stored, readDistance, read; };
  const Case cases[] = {
      {9500, 3, 9503, 5, 9498},   {-9500, 3, -9503, 5, -9498}, {9000, 3, 9000, 5, 9000},
      {-9000, 3, -9000, 5, -9000}, {9001, 2, 9003, 0, 9003},    {0, 7, 0, 1, 0},
  };
  for (const Case& c : cases) {
    tTable.AddEntry(Move(1), 42, c.score, 4, 0, c.storeDistance, Exact);
    const TTEntry e = tTable.GetEntry(42);
    EXPECT_EQ(e.score, c.stored) << c.score;
    EXPECT_EQ(e.MateScoreAdjustment(c.readDistance), c.read) << c.score;
    tTable.ResetTable();
  }
}

TEST_F(TranspositionTableTest, ReplacementKeepsOnlyDeeperEntriesOfTheSameSearch) {
  const std::uint64_t key = 1000, other = key + 65536;  // the same slot
  tTable.AddEntry(Move(1), key, 10, 6, 20, 2, Exact);  // age (20 - 2) & 15 = 2

  tTable.AddEntry(Move(2), key, 11, 5, 20, 2, LowerBound);  // shallower, same age, same key
  EXPECT_EQ(tTable.GetEntry(key).move, 1);
  tTable.AddEntry(Move(3), other, 12, 5, 21, 3, Exact);  // shallower, same age, other key
  EXPECT_EQ(tTable.GetEntry(key).move, 1);

  tTable.AddEntry(Move(4), key, 13, 6, 20, 2, UpperBound);  // equal depth replaces
  EXPECT_EQ(tTable.GetEntry(key).move, 4);
  EXPECT_EQ(tTable.GetEntry(key).bound, UpperBound);

  tTable.AddEntry(Move(5), other, 14, 0, 21, 2, Exact);  // another age replaces whatever the depth
  const TTEntry e = tTable.GetEntry(other);
  EXPECT_EQ(e.key, other);
  EXPECT_EQ(e.move, 5);
  EXPECT_EQ(e.depth, 0);
  EXPECT_EQ(e.age, 3);
}

TEST_F(TranspositionTableTest, ProbeHelpersJudgeKeyDepthAndBound) {
  tTable.AddEntry(Move(9), 500, 40, 4, 8, 0, LowerBound);
  const TTEntry e = tTable.GetEntry(500);
  EXPECT_TRUE(CheckEntry(e, 500));
  EXPECT_FALSE(CheckEntry(e, 500 + 65536));
  EXPECT_TRUE(CheckEntry(e, 500, 4));
  EXPECT_FALSE(CheckEntry(e, 500, 5));
  EXPECT_FALSE(CheckEntry(TTEntry(), 0));  // an empty slot never matches, not even key 0

  tTable.SetNonAncient(500 + 65536, 13, 1);  // any key of the slot, whatever it holds
  EXPECT_EQ(tTable.GetEntry(500).age, 12);
  EXPECT_EQ(tTable.GetEntry(500).move, 9);
}

TEST_F(TranspositionTableTest, UseTranspositionCutsWithTheStoredScore) {
  struct Case { EntryType bound; int score, alpha, beta; bool cutoff; };
  const Case cases[] = {
      {Exact, 5, -100, 100, true},       {LowerBound, 60, 49, 50, true}, {LowerBound, 50, 49, 50, true},
      {LowerBound, 49, 48, 50, false},    {UpperBound, 49, 49, 50, true}, {UpperBound, 50, 49, 50, false},
  };
  for (const Case& c : cases) {
    const TTEntry e(Move(1), 7, c.score, 3, 0, 0, c.bound);
    const TranspositionCut cut = UseTransposition(e, 0, c.alpha, c.beta);
    EXPECT_EQ(cut.cutoff, c.cutoff) << int(c.bound) << " " << c.score;
    EXPECT_EQ(cut.score, c.score);  // the score itself, not alpha or beta
  }
  // Mate scores are read at the reader's distance.
  const TTEntry mate(Move(1), 7, 9990, 3, 0, 2, LowerBound);  // stored 9992
  const TranspositionCut cut = UseTransposition(mate, 4, 9980, 9981);
  EXPECT_TRUE(cut.cutoff);
  EXPECT_EQ(cut.score, 9988);
}

TEST_F(TranspositionTableTest, CapacityCountsCurrentAgeInTheFirstThousandSlots) {
  for (std::uint64_t key = 1; key <= 1200; ++key) tTable.AddEntry(Move(1), key, 0, 1, 35, 0, Exact);  // age 3
  EXPECT_EQ(tTable.GetCapacity(35), 999);  // slots 1..999; slot 1000 and above do not count
  EXPECT_EQ(tTable.GetCapacity(19), 999);  // turn counts 16 apart share the age
  EXPECT_EQ(tTable.GetCapacity(36), 0);
  tTable.SetNonAncient(5, 36, 0);
  EXPECT_EQ(tTable.GetCapacity(36), 1);
  tTable.ResetTable();
  EXPECT_EQ(tTable.GetCapacity(35), 0);
  EXPECT_EQ(tTable.EntryCount(), 65536u);
}

// Several threads store and probe the same slots: under ThreadSanitizer this
// must stay quiet, and every probe sees only values that some store wrote.
TEST_F(TranspositionTableTest, ConcurrentStoresAndProbesSeeOnlyStoredFields) {
  std::atomic<bool> bad{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &bad] {
      for (int i = 0; i < 20000; ++i) {
        const std::uint64_t key = 1 + (i % 64) * 65536ull;  // all in slot 1
        tTable.AddEntry(Move(static_cast<std::uint16_t>(t + 1)), key, t * 10, i % 8, 0, 0, Exact);
        const TTEntry e = tTable.GetEntry(key);
        if (e.move > 4 || (e.bound != Exact && e.bound != Empty)) bad = true;
        tTable.SetNonAncient(key, i, 0);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_FALSE(bad);
}

}  // namespace
