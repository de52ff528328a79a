#include "tablebase/probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tablebase/tablebase.h"
#include "tb_test_support.h"

namespace {

using namespace tablebase;

class Probe : public tbtest::SyzygyTest {
 protected:
  void SetUp() override {
    tbtest::SyzygyTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    CaptureOutput([&] { tb_init(dir_); });
  }
};

Pos FromFen(const std::string& fen) {
  Pos pos{};
  EXPECT_TRUE(tbtest::PosFromFen(fen, pos)) << fen;
  return pos;
}

bool Zeroing(const Pos& pos, ProbeMove m) {
  const std::uint64_t own = pos.turn ? pos.white : pos.black;
  return ((pos.white | pos.black) & ~own & (std::uint64_t{1} << move_to(m))) ||
         (pos.pawns & own & (std::uint64_t{1} << move_from(m)));
}

bool Mated(const Pos& pos) {
  ProbeMove moves[MAX_MOVES];
  const ProbeMove* end = gen_moves(&pos, moves);
  Pos next;
  return is_check(&pos) && std::none_of(static_cast<const ProbeMove*>(moves), end,
                                        [&](ProbeMove m) { return do_move(&next, &pos, m); });
}

// The root result's move as a prober move.
ProbeMove RootMove(unsigned r) {
  const unsigned from = (r & TB_ROOT_FROM_MASK) >> TB_ROOT_FROM_SHIFT, to = (r & TB_ROOT_TO_MASK) >> TB_ROOT_TO_SHIFT;
  const unsigned promotes = (r & TB_ROOT_PROMOTES_MASK) >> TB_ROOT_PROMOTES_SHIFT;
  return ProbeMove(promotes << 12 | from << 6 | to);
}

std::string MoveText(ProbeMove m) {
  std::string text;
  for (unsigned sq : {move_from(m), move_to(m)}) text += {char('a' + sq % 8), char('1' + sq / 8)};
  if (move_promotes(m)) text += " qrbn"[move_promotes(m)];
  return text;
}

// The small list and the large one, which holds every material of the set
// with about 900 positions lost for the side to move. A table that stores its
// DTZ values in moves reads them doubled, so the DTZ of a won position and
// that of its best reply may be one ply further apart than one move; the
// large list has such positions.
const struct {
  const char* file;
  std::size_t count;
  int dtzSlack;
} kValueLists[] = {{"tb-values.epd", 160, 0}, {"tb-values-large.epd", 3000, 1}};

// The listed values come from an independent prober, from the side to move's
// view.
TEST_F(Probe, GivesTheListedWdlAndDtz) {
  for (const auto& list : kValueLists) {
    const auto cases = tbtest::LoadTbValues(list.file);
    ASSERT_EQ(cases.size(), list.count) << list.file;
    for (const auto& c : cases) {
      const Pos pos = FromFen(c.fen);
      int success;
      EXPECT_EQ(probe_wdl(&pos, &success), c.wdl) << c.fen;
      EXPECT_NE(success, 0) << c.fen;
      EXPECT_EQ(probe_dtz(&pos, &success), c.dtz) << c.fen;
      EXPECT_NE(success, 0) << c.fen;
      EXPECT_EQ(tbtest::ProbeWdlEntry(pos), unsigned(c.wdl + 2)) << c.fen;
    }
  }
}

// The root move keeps a win, holds a draw, and in a lost position does not
// lose faster than the DTZ says.
TEST_F(Probe, RootMoveKeepsTheValue) {
  for (const auto& list : kValueLists) {
    for (const auto& c : tbtest::LoadTbValues(list.file)) {
      const Pos pos = FromFen(c.fen);
      const unsigned r = tbtest::ProbeRootEntry(pos, 0);
      if (Mated(pos)) {  // nothing to play, nothing to report
        EXPECT_EQ(r, TB_PROBE_FAILED) << c.fen;
        continue;
      }
      ASSERT_NE(r, TB_PROBE_FAILED) << c.fen;
      EXPECT_EQ((r & TB_ROOT_WDL_MASK) >> TB_ROOT_WDL_SHIFT, unsigned(c.wdl + 2)) << c.fen;
      EXPECT_EQ((r & TB_ROOT_DTZ_MASK) >> TB_ROOT_DTZ_SHIFT, unsigned(c.dtz < 0 ? -c.dtz : c.dtz)) << c.fen;

      const ProbeMove move = RootMove(r);
      const unsigned from = move_from(move), to = move_to(move);
      ProbeMove moves[MAX_MOVES];
      const ProbeMove* end = gen_moves(&pos, moves);
      ASSERT_NE(std::find(static_cast<const ProbeMove*>(moves), end, move), end) << c.fen << ": move not generated";
      Pos next;
      ASSERT_TRUE(do_move(&next, &pos, move)) << c.fen;
      EXPECT_EQ(bool(r & TB_ROOT_EP_MASK), pos.ep != 0 && to == pos.ep && (pos.pawns & (std::uint64_t{1} << from)))
          << c.fen;

      int success;
      const int childWdl = probe_wdl(&next, &success);
      ASSERT_NE(success, 0) << c.fen;
      EXPECT_EQ(childWdl, -c.wdl) << c.fen << ": the chosen move changes the result";
      if (c.wdl > 0 && !Zeroing(pos, move) && !Mated(next)) {
        const int d = probe_dtz(&next, &success);
        EXPECT_LE(std::abs(1 - d - c.dtz), list.dtzSlack) << c.fen << ": not the fastest way to zeroing";
      }
      if (c.wdl < 0) {
        if (Zeroing(pos, move)) {
          EXPECT_EQ(c.dtz, -1) << c.fen << ": a zeroing move loses at once";
        } else {
          const int d = probe_dtz(&next, &success);
          EXPECT_GE(d + 1, -c.dtz) << c.fen << ": loses faster than the DTZ says";
        }
      }
    }
  }
}

// Real positions whose best score several moves share, and drawn roots with
// several drawing moves, each with the move the choice must take.
TEST_F(Probe, RootTakesTheFirstOfEqualMovesAndTheKeyedDraw) {
  const struct {
    const char* fen;
    const char* move;
  } cases[] = {
      // Win: Qh1 and Qh2 both score 3; h1 is the lower target square.
      {"7q/8/8/8/4k3/2n5/8/5K2 b - - 0 1", "h8h1"},
      // Win: Kd3, Ke3, Kf3 and four queen moves score 3; the king moves first.
      {"6k1/8/8/8/4K3/8/4p3/2Q5 w - - 0 1", "e4d3"},
      // Win: promoting to a queen, knight or rook scores 1, generated in that
      // order (then the bishop, which draws).
      {"8/4P3/8/8/4B3/8/8/4K1k1 w - - 0 1", "e7e8q"},
      // Win: the en passant capture and the push both score 1; the capture
      // is generated first.
      {"5K2/8/8/2pP4/7k/8/8/8 w - c6 0 1", "d5c6"},
      // Loss: Ka4, Kb4, Kb5 and Kb6 all score -28 (Ka6 -24); Ka4 first.
      {"8/8/8/k7/8/3R4/7K/8 b - - 0 1", "a5a4"},
      // Loss: the knight's Nb5 and Nc6 score -18; b5 is the lower square.
      {"8/1k6/3Q4/8/3n4/8/3K4/8 b - - 0 1", "d4b5"},
      // Draw, black to move: Kh1, Kh3 and Bg4 lose; eight bishop moves draw.
      // The key with black counted as white (bishop 0xAADC1A2BE446234D plus
      // the other side's rook 0xFD7866B439B94495) is 2 modulo 8: the third.
      {"8/3b2R1/8/8/8/8/2K4k/8 b - - 0 1", "d7b5"},
      // Draw, white to move: all eleven moves draw; the key (knight
      // 0xD2FB81862830191F plus black's bishop 0xD5A4C95928F2FBE3) is 3
      // modulo 11: the fourth, Ka4.
      {"8/8/1k6/5b2/8/K5N1/8/8 w - - 0 1", "a3a4"},
  };
  for (const auto& c : cases) {
    const Pos pos = FromFen(c.fen);
    const unsigned r = tbtest::ProbeRootEntry(pos, 0);
    ASSERT_NE(r, TB_PROBE_FAILED) << c.fen;
    EXPECT_EQ(MoveText(RootMove(r)), c.move) << c.fen;
  }
}

TEST_F(Probe, RootResultHonoursTheFiftyMoveCounter) {
  // The win with DTZ 44 and the losses with DTZ -57 of the listed positions.
  int tested = 0;
  for (const auto& c : tbtest::LoadTbValues()) {
    if (c.dtz != 44 && c.dtz != -57) continue;
    tested++;
    const Pos pos = FromFen(c.fen);
    const unsigned edge = c.dtz > 0 ? 100u - unsigned(c.dtz) : 100u - unsigned(-c.dtz);
    const unsigned within = c.dtz > 0 ? TB_WIN : TB_LOSS, beyond = c.dtz > 0 ? TB_CURSED_WIN : TB_BLESSED_LOSS;
    EXPECT_EQ(tbtest::ProbeRootEntry(pos, edge) & TB_ROOT_WDL_MASK, within) << c.fen;
    EXPECT_EQ(tbtest::ProbeRootEntry(pos, edge + 1) & TB_ROOT_WDL_MASK, beyond) << c.fen;
  }
  EXPECT_EQ(tested, 3);
}

TEST_F(Probe, MatedRootFailsStalemateDraws) {
  const Pos mated = FromFen("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(tbtest::ProbeRootEntry(mated, 0), TB_PROBE_FAILED);
  EXPECT_EQ(tbtest::ProbeWdlEntry(mated), TB_LOSS);
  const Pos stalemate = FromFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(tbtest::ProbeRootEntry(stalemate, 0), TB_DRAW);
  EXPECT_EQ(tbtest::ProbeWdlEntry(stalemate), TB_DRAW);
}

TEST_F(Probe, EntriesRefuseImpossiblePositions) {
  const struct {
    const char* fen;
    bool valid;
  } cases[] = {
      {"k7/8/8/8/8/8/8/K6K w - - 0 1", false},       // three kings
      {"k7/8/8/8/8/8/8/8 w - - 0 1", false},         // one king
      {"k6P/8/8/8/8/8/8/K7 w - - 0 1", false},       // pawn on the last rank
      {"k7/8/8/8/8/8/8/K6p b - - 0 1", false},       // pawn on the first rank
      {"k7/R7/8/8/8/8/8/K7 w - - 0 1", false},       // the side not to move is in check
      {"k7/8/8/8/8/8/8/KR6 b - - 0 1", true},
      {"k7/8/4n3/3pP3/8/8/8/K7 w - d6 0 1", true},   // d5 has just been pushed
      {"k7/8/8/3pP3/8/8/8/K7 w - e6 0 1", false},    // no pawn passed the en passant square
      {"k7/8/3n4/3pP3/8/8/8/K7 w - d6 0 1", false},  // en passant square occupied
      {"k7/8/8/3pP3/8/8/8/K7 w - d3 0 1", false},    // en passant square on the wrong rank
      {"k7/8/8/8/2Pp4/8/8/K7 w - c3 0 1", false},    // the side to move's own pawn passed it
      {"kqrb4/8/8/8/8/8/8/KQRB4 w - - 0 1", false},  // eight pieces
  };
  for (const auto& c : cases) {
    const Pos pos = FromFen(c.fen);
    EXPECT_EQ(valid_probe_position(&pos), c.valid) << c.fen;
    if (c.valid) continue;
    EXPECT_EQ(tbtest::ProbeWdlEntry(pos), TB_PROBE_FAILED) << c.fen;
    EXPECT_EQ(tbtest::ProbeRootEntry(pos, 0), TB_PROBE_FAILED) << c.fen;
  }
  // Overlapping boards.
  Pos pos = FromFen("k7/8/8/8/8/8/8/KQ6 w - - 0 1");
  Pos bad = pos;
  bad.rooks |= bad.queens;
  EXPECT_EQ(tbtest::ProbeWdlEntry(bad), TB_PROBE_FAILED);
  bad = pos;
  bad.black |= bad.queens;
  EXPECT_EQ(tbtest::ProbeRootEntry(bad, 0), TB_PROBE_FAILED);
  // An en passant square above 63 means none.
  EXPECT_EQ(tb_probe_wdl_impl(pos.white, pos.black, pos.kings, pos.queens, pos.rooks, pos.bishops, pos.knights,
                              pos.pawns, 0, 0xFFFFFFFFu, true),
            TB_WIN);
}

TEST_F(Probe, BareKingsNeedNoTable) {
  CaptureOutput([] { tb_init("<empty>"); });
  const Pos pos = FromFen("8/8/8/3k4/8/8/8/K7 w - - 0 1");
  EXPECT_EQ(tbtest::ProbeWdlEntry(pos), TB_DRAW);
  // A draw with key 0: the first legal move, Ka1-b1.
  EXPECT_EQ(tbtest::ProbeRootEntry(pos, 0), TB_DRAW | 1u << TB_ROOT_TO_SHIFT | 0u << TB_ROOT_FROM_SHIFT);
}

TEST_F(Probe, WithoutDtzFileOnlyWdlProbes) {
  tbtest::TableFolder tmp;
  tmp.Write("KQvK.rtbw", tbtest::ReadFile(dir_ + "/KQvK.rtbw"));
  const auto o = CaptureOutput([&] { tb_init(tmp.path()); });
  EXPECT_EQ(o.out, "info string Found 1 WDL, 0 DTM and 0 DTZ tablebase files.\n");
  const Pos pos = FromFen("8/8/8/3k4/8/8/8/KQ6 w - - 0 1");
  EXPECT_EQ(tbtest::ProbeWdlEntry(pos), TB_WIN);
  EXPECT_EQ(tbtest::ProbeRootEntry(pos, 0), TB_PROBE_FAILED);
}

// Threads that find a table unloaded all wait for one load and then read the
// same values.
TEST_F(Probe, ConcurrentFirstProbesAgree) {
  const auto cases = tbtest::LoadTbValues();
  std::vector<unsigned> results[4];
  std::vector<std::thread> threads;
  for (auto& r : results)
    threads.emplace_back([&cases, &r] {
      for (const auto& c : cases) {
        Pos pos;
        tbtest::PosFromFen(c.fen, pos);
        r.push_back(tbtest::ProbeWdlEntry(pos));
        r.push_back(tbtest::ProbeRootEntry(pos, 0));
      }
    });
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < cases.size(); i++) {
    EXPECT_EQ(results[0][2 * i], unsigned(cases[i].wdl + 2)) << cases[i].fen;
    for (const auto& r : results) {
      EXPECT_EQ(r[2 * i], results[0][2 * i]);
      EXPECT_EQ(r[2 * i + 1], results[0][2 * i + 1]);
    }
  }
}

}  // namespace
