/*
 * Checks the tablebase index tables against known values, then probes damaged copies of real
 * tables. Each copy is written to a temporary folder that is searched ahead of the real set, and
 * the tables are initialised and probed with the output captured. Problems gather in one string
 * that is compared at the end, so one bad mutation does not hide later ones.
 */
#include "tablebase/decoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tablebase/encoding.h"
#include "tablebase/probe.h"
#include "tablebase/tablebase.h"
#include "tb_test_support.h"

namespace {

using namespace tablebase;

TEST(IndexTables, HoldTheirDefiningValues) {
  init_index_tables();
  // The first index is the number chosen: 10 over 2 is 45, and 3 out of 2 gives 0.
  EXPECT_EQ(Binomial[2][10], 45u);
  EXPECT_EQ(Binomial[3][2], 0u);
  EXPECT_EQ(Binomial[6][63], 67945521u);
  for (int f = 0; f < 4; f++) EXPECT_EQ(PawnFactorFile[0][f], 6u);
  EXPECT_EQ(std::vector<std::uint64_t>(PawnFactorFile[1], PawnFactorFile[1] + 4),
            (std::vector<std::uint64_t>{252, 180, 108, 36}));
  // Squares count from a1 along the ranks, rank * 8 + file: c3 is 2 * 8 + 2 = 18.
  const int a1 = 0, b1 = 1, d1 = 3, a2 = 8, c3 = 18;
  EXPECT_EQ(KKIdx[Triangle[a1]][c3], 441);
  EXPECT_EQ(KKIdx[Triangle[b1]][d1], 0);
  // Kings on b1 and a2 touch, so the pair has no index.
  EXPECT_EQ(KKIdx[Triangle[b1]][a2], -1);
  int top = -1;
  for (const auto& row : KKIdx) top = std::max(top, int(*std::max_element(row.begin(), row.end())));
  EXPECT_EQ(top, 461);
}

// Copies of real tables, truncated, with bytes flipped in the header or the
// data, or random after a valid magic number, are refused or fail their
// probes: no crash, no hang, no value out of range, and every move the root
// probe returns is legal.
class CorruptTables : public tbtest::SyzygyTest {
 protected:
  // Probes random positions of the material; returns the number of probes
  // that succeeded.
  int ProbeMaterial(const std::string& material, std::uint64_t& seed, std::string& failures) {
    int answered = 0;
    for (int n = 0; n < 24; n++) {
      const Pos pos = tbtest::RandomPosition(material, seed);
      const unsigned wdl = tbtest::ProbeWdlEntry(pos);
      if (wdl != TB_PROBE_FAILED) {
        answered++;
        if (wdl > TB_WIN) failures += "WDL result " + std::to_string(wdl) + "\n";
      }
      // Every third position also gets a root probe, so a call answers at most 24 + 8 = 32 times.
      if (n % 3) continue;
      const unsigned root = tbtest::ProbeRootEntry(pos, 0);
      if (root == TB_PROBE_FAILED) continue;
      answered++;
      if ((root & TB_ROOT_WDL_MASK) > TB_WIN) failures += "root WDL out of range\n";
      if (root == TB_DRAW) continue;  // stalemate: no move
      // Repacks the root result as a prober move: promotion from bit 12, origin from bit 6, target
      // in the low six bits. For e2e4 that is 12 << 6 | 28 = 796.
      const ProbeMove move = ProbeMove(((root & TB_ROOT_PROMOTES_MASK) >> TB_ROOT_PROMOTES_SHIFT) << 12 |
                                       ((root & TB_ROOT_FROM_MASK) >> TB_ROOT_FROM_SHIFT) << 6 |
                                       (root & TB_ROOT_TO_MASK) >> TB_ROOT_TO_SHIFT);
      ProbeMove moves[MAX_MOVES];
      const ProbeMove* end = gen_moves(&pos, moves);
      Pos next;
      // Being generated is not enough: do_move must also accept the move, as it turns down those
      // that are not legal.
      if (std::find(static_cast<const ProbeMove*>(moves), end, move) == end || !do_move(&next, &pos, move))
        failures += "root move not legal\n";
    }
    return answered;
  }
};

TEST_F(CorruptTables, AreRefusedOrFailTheirProbes) {
  const char* materials[] = {"KQvK", "KRRvK", "KBNvK", "KRvKP", "KPvKP"};
  // One fixed seed runs through all mutations and positions, which makes a failure repeatable; an
  // added draw shifts everything after it.
  std::uint64_t seed = 12345;
  std::string failures;
  int mutations = 0, refused = 0;
  for (const std::string material : materials) {
    for (const char* suffix : {".rtbw", ".rtbz"}) {
      const auto original = tbtest::ReadFile(dir_ + "/" + material + suffix);
      ASSERT_GT(original.size(), 16u);
      const std::size_t size = original.size();
      const std::size_t headerEnd = std::min<std::size_t>(size, 400);
      for (int m = 0; m < 22; m++) {
        std::vector<unsigned char> bytes = original;
        enum { kTruncated, kHeader, kData, kRandom } kind;
        if (m < 3) {
          // Sizes that still register (16 modulo 64), cutting into the data.
          kind = kTruncated;
          // For a size of 1040 the cuts are 976, 528 and 80, each 16 modulo 64.
          const std::size_t cut[3] = {size - 64, (size / 2) / 64 * 64 + 16, 80};
          // A cut must shorten the file. Below 64 bytes, size - 64 wraps to a huge value and is
          // skipped here too.
          if (cut[m] >= size) continue;
          bytes.resize(cut[m]);
        } else if (m < 11) {
          kind = kHeader;
          // Offsets start at 4 to keep the magic number, and the XOR value is 1 to 255, never 0,
          // so each flip alters its byte.
          for (int k = 1 + int(tbtest::NextRandom(seed) % 3); k > 0; k--)
            bytes[4 + tbtest::NextRandom(seed) % (headerEnd - 4)] ^= std::uint8_t(1 + tbtest::NextRandom(seed) % 255);
        } else if (m < 19) {
          kind = kData;
          // A file of 400 bytes or less counts wholly as header and has no data part to damage.
          if (size <= headerEnd) continue;
          for (int k = 1 + int(tbtest::NextRandom(seed) % 8); k > 0; k--)
            bytes[headerEnd + tbtest::NextRandom(seed) % (size - headerEnd)] ^= std::uint8_t(1 + tbtest::NextRandom(seed) % 255);
        } else {
          kind = kRandom;
          for (std::size_t i = 4; i < size; i++) bytes[i] = std::uint8_t(tbtest::NextRandom(seed));
        }
        // Skipped cases do not reach this count, whose ceiling is 5 * 2 * 22 = 220.
        mutations++;
        tbtest::TableFolder tmp;
        tmp.Write(material + suffix, bytes);
        // The damaged file comes first; every other table from the real set.
        const auto o = CaptureOutput([&] {
          tb_init(tmp.path() + ";" + dir_);
          ProbeMaterial(material, seed, failures);
        });
        const bool corrupted = o.err.find("Corrupted table.\n") != std::string::npos;
        refused += corrupted;
        // Flipped bytes may go unnoticed when a table is loaded, so only truncated and random
        // files must be refused; for the rest the probe results are what is checked.
        if ((kind == kTruncated || kind == kRandom) && !corrupted)
          failures += material + suffix + " mutation " + std::to_string(m) + " not refused\n";
      }
    }
  }
  EXPECT_EQ(failures, "");
  EXPECT_GT(mutations, 150);
  EXPECT_GT(refused, mutations / 4);
}

}  // namespace
