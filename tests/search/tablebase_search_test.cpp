#include "search/tablebase_probe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/captured_output.h"
#include "network/evaluation.h"
#include "search/negascout.h"
#include "search/search_threads.h"
#include "search_test_support.h"
#include "tablebase/tablebase.h"
#include "support/test_data.h"

namespace {

// Capturing keeps whatever tb_init prints out of the test log. Callers judge success by
// TB_LARGEST, and the path "<empty>" brings that back to 0.
void RegisterTables(const std::string& paths) {
  CaptureStdout([&] { tb_init(paths); });
}

// Loads the test data's tables for one test and releases them after it.
class TablebaseSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    InitEngineTables();
    RegisterTables(TestDataPath("syzygy"));
    ASSERT_GE(TB_LARGEST, 3u) << "no Syzygy tables in " << TestDataPath("syzygy");
  }
  void TearDown() override { RegisterTables("<empty>"); }

  // One probe step of a node, as NegaScout makes it, on fresh thread state.
  struct Step {
    bool decided;
    SearchResult result;
  };
  static Step ProbeStep(Position& position, unsigned distanceFromRoot) {
    SearchData locals;
    SearchControl control;
    ThreadSharedData shared(1, true, control);
    SearchResult result;
    const bool decided = ProbeTablebases(position, distanceFromRoot, position.CurrentTurn == WHITE ? 1 : -1, locals,
                                         shared, result);
    return {decided, result};
  }
};

// Three pieces and no castling rights, so with tables loaded this position passes every gate.
const char* const kQueenWins = "8/8/8/4k3/8/8/8/3QK3 w - - 0 1";

TEST(TablebaseScores, FollowTheWdlTableWithTruncatingDivisions) {
  struct Case {
    unsigned wdl;
    int staticScore;
    int score;
  };
  // A win is 5000 plus a tenth of the static score and a loss is -5000 plus the same: -45 / 10
  // truncates to -4, giving 4996 and -5004. Cursed wins take a hundredth but at least 1, blessed
  // losses at most -1, so they stay on their side of a draw: 350 gives 3, -300 gives 1.
  const Case cases[] = {
      {TB_WIN, 300, 5030},          {TB_WIN, -45, 4996},          {TB_WIN, 4000, 5400},
      {TB_WIN, -4000, 4600},        {TB_LOSS, -45, -5004},        {TB_LOSS, 45, -4996},
      {TB_LOSS, -4000, -5400},      {TB_CURSED_WIN, 150, 1},      {TB_CURSED_WIN, 199, 1},
      {TB_CURSED_WIN, 200, 2},      {TB_CURSED_WIN, 350, 3},      {TB_CURSED_WIN, -300, 1},
      {TB_BLESSED_LOSS, -150, -1},  {TB_BLESSED_LOSS, -199, -1},  {TB_BLESSED_LOSS, -200, -2},
      {TB_BLESSED_LOSS, -350, -3},  {TB_BLESSED_LOSS, 300, -1},   {TB_DRAW, 300, 0},
      {TB_DRAW, -300, 0},
  };
  // The root reads only bits 0-3 of its packed result; the move fields around
  // them must not change the score.
  const unsigned moveBits = (12u << TB_ROOT_FROM_SHIFT) | (28u << TB_ROOT_TO_SHIFT) |
                            (TB_PROMOTES_QUEEN << TB_ROOT_PROMOTES_SHIFT) | (7u << TB_ROOT_DTZ_SHIFT);
  for (const Case& c : cases) {
    EXPECT_EQ(UseSearchTBScore(c.wdl, c.staticScore), c.score) << c.wdl << " " << c.staticScore;
    EXPECT_EQ(UseRootTBScore(c.wdl | moveBits, c.staticScore), c.score) << c.wdl << " " << c.staticScore;
  }
}

TEST(TablebaseRootMove, IsFromToAndPromotionKindOnly) {
  struct Case {
    unsigned from, to, promotes;
    std::uint16_t word;
  };
  // The from square fills bits 0-5, the to square bits 6-11 and the promotion kind the bits from
  // 12 up: 12 to 28 is 12 + 28 * 64 = 1804. Captures get no mark, as the diagonal promotions 52 to
  // 61 and 9 to 0 show.
  const Case cases[] = {
      {12, 28, TB_PROMOTES_NONE, 12 | 28 << 6},
      {52, 60, TB_PROMOTES_QUEEN, 52 | 60 << 6 | 11 << 12},
      {52, 61, TB_PROMOTES_ROOK, 52 | 61 << 6 | 10 << 12},
      {9, 0, TB_PROMOTES_BISHOP, 9 | 0 << 6 | 9 << 12},
      {15, 7, TB_PROMOTES_KNIGHT, 15 | 7 << 6 | 8 << 12},
      {0, 0, TB_PROMOTES_NONE, 0},  // a stalemated root: no move
  };
  for (const Case& c : cases) {
    // The en passant flag and the DTZ carry nothing into the word.
    const unsigned result = TB_WIN | c.to << TB_ROOT_TO_SHIFT | c.from << TB_ROOT_FROM_SHIFT |
                            c.promotes << TB_ROOT_PROMOTES_SHIFT | TB_ROOT_EP_MASK | (33u << TB_ROOT_DTZ_SHIFT);
    EXPECT_EQ(TBRootMove(result).Data, c.word) << c.from << " " << c.to << " " << c.promotes;
  }
}

TEST(TablebaseGates, WithNoTablesRegisteredNothingProbes) {
  InitEngineTables();
  RegisterTables("<empty>");
  ASSERT_EQ(TB_LARGEST, 0u);
  for (unsigned distance : {0u, 1u}) {
    Position position = PositionFromFen(kQueenWins);
    SearchData locals;
    SearchControl control;
    ThreadSharedData shared(1, true, control);
    SearchResult result;
    EXPECT_FALSE(ProbeTablebases(position, distance, 1, locals, shared, result)) << distance;
    EXPECT_EQ(position.TbHits, 0u) << distance;
  }
}

TEST_F(TablebaseSearch, InteriorProbeScoresTheWdlFromTheSideToMove) {
  struct Case {
    const char* fen;
    bool win;  // for the side to move
  };
  const Case cases[] = {
      {kQueenWins, true},
      {"8/8/8/4k3/8/8/8/3QK3 b - - 0 1", false},
      {"3q4/8/8/4k3/8/8/8/4K3 b - - 0 1", true},
      {"3q4/8/8/4k3/8/8/8/4K3 w - - 0 1", false},
  };
  for (const Case& c : cases) {
    Position position = PositionFromFen(c.fen);
    const unsigned expected = c.win ? TB_WIN : TB_LOSS;
    EXPECT_EQ(ProbeTBSearch(position), expected) << c.fen;
    // Any distance above 0 takes the interior path, which yields a score but no move.
    const Step step = ProbeStep(position, 3);
    ASSERT_TRUE(step.decided) << c.fen;
    // ProbeTBSearch above leaves the counter alone, so the single hit belongs to the probe step.
    EXPECT_EQ(position.TbHits, 1u) << c.fen;
    EXPECT_TRUE(step.result.move.IsUninitialized()) << c.fen;
    // The static score is the side to move's: white's view times the colour.
    EvalCacheTable cache;
    const int staticScore = (position.CurrentTurn == WHITE ? 1 : -1) * EvaluatePositionNet(position, cache);
    EXPECT_EQ(step.result.score, UseSearchTBScore(expected, staticScore)) << c.fen;
    if (c.win) {
      // A static score within 4000 either way moves the result by at most 400 from 5000.
      EXPECT_GE(step.result.score, 4600) << c.fen;
      EXPECT_LE(step.result.score, 5400) << c.fen;
    } else {
      EXPECT_GE(step.result.score, -5400) << c.fen;
      EXPECT_LE(step.result.score, -4600) << c.fen;
    }
  }
}

// The king and `pawns` white pawns on rank 2 against the bare king.
std::string PawnsOnRank2(unsigned pawns) {
  std::string rank2 = std::string(pawns, 'P');
  // FEN has no digit for zero empty squares, so a full rank gets none: 2 pawns give "PP6", 8 give
  // "PPPPPPPP".
  if (pawns < 8) rank2 += std::to_string(8 - pawns);
  return "4k3/8/8/8/8/8/" + rank2 + "/4K3 w - - 0 1";
}

TEST_F(TablebaseSearch, GatesPassUpToTheLargestTableWithoutCastlingRights) {
  ASSERT_LE(TB_LARGEST, 7u);
  // Two kings and TB_LARGEST - 2 pawns make exactly the largest size. With 4-piece tables that is
  // two pawns, and the case just over the limit has three.
  ASSERT_EQ(GetBitCount(PositionFromFen(PawnsOnRank2(TB_LARGEST - 2)).GetAllPieces()), TB_LARGEST);
  const struct {
    std::string fen;
    bool probed;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", true},
      // A castling right left keeps even a 3-piece position out.
      {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", false},
      {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", false},
      // Exactly as many pieces as the largest table holds, and one more.
      {PawnsOnRank2(TB_LARGEST - 2), true},
      {PawnsOnRank2(TB_LARGEST - 1), false},
  };
  for (const auto& c : cases) {
    for (unsigned distance : {0u, 1u}) {
      Position position = PositionFromFen(c.fen);
      EXPECT_EQ(ProbeStep(position, distance).decided, c.probed) << c.fen << " at distance " << distance;
      EXPECT_EQ(position.TbHits, c.probed ? 1u : 0u) << c.fen << " at distance " << distance;
    }
  }
}

TEST_F(TablebaseSearch, EveryHitCountsAndTheSharedTotalMovesBy4096) {
  Position position = PositionFromFen(kQueenWins);
  SearchData locals;
  SearchControl control;
  ThreadSharedData shared(1, true, control);
  SearchResult result;
  position.TbHits = 4094;
  ASSERT_TRUE(ProbeTablebases(position, 1, 1, locals, shared, result));
  EXPECT_EQ(position.TbHits, 4095u);
  EXPECT_EQ(shared.tbHits.load(), 0u);
  ASSERT_TRUE(ProbeTablebases(position, 1, 1, locals, shared, result));
  EXPECT_EQ(position.TbHits, 4096u);
  EXPECT_EQ(shared.tbHits.load(), 4096u);
}

TEST_F(TablebaseSearch, WonRootPlaysTheTableMoveAtEveryDepth) {
  const Position position = PositionFromFen(kQueenWins);
  const std::string out = CaptureStdout([&] { DepthSearch(position, 4); });
  const std::vector<std::string> lines = SplitLines(out);
  ASSERT_EQ(lines.size(), 5u) << out;
  const std::string best = Words(lines.back()).back();
  for (int d = 1; d <= 4; ++d) {
    const std::string& line = lines[d - 1];
    EXPECT_EQ(InfoField(line, "depth"), std::to_string(d)) << line;
    EXPECT_EQ(InfoField(line, "score"), "cp") << line;
    const int score = std::atoi(InfoField(line, "cp").c_str());
    EXPECT_GE(score, 4600) << line;
    EXPECT_LE(score, 5400) << line;
    // Answered at the root: no node searched and one pv move.
    EXPECT_EQ(InfoField(line, "nodes"), "0") << line;
    EXPECT_EQ(InfoField(line, "pv"), best) << line;
    EXPECT_EQ(line.substr(line.size() - best.size() - 4), "pv " + best + " ") << line;
  }
  // The move keeps the win: the opponent is lost after it.
  Position after = position;
  ASSERT_TRUE(after.ApplyMove(std::string_view(best))) << best;
  EXPECT_EQ(ProbeTBSearch(after), TB_LOSS) << best;
}

// The root's probe hands the prober the position's fifty-move count and en
// passant square: a win that the count has spoiled scores as a draw, and a win
// that only the en passant capture keeps is found and played.
TEST_F(TablebaseSearch, RootProbeTakesTheFiftyMoveCountAndTheEnPassantSquare) {
  struct Case {
    const char* name;
    const char* fen;
    int lowest;
    int highest;
    const char* bestMove;  // nullptr: any
  };
  const Case cases[] = {
      {"win spoiled by the count", "8/1B6/8/8/1RK5/7k/8/8 w - - 95 1", -100, 100, nullptr},
      {"win only by en passant", "2K5/8/8/8/Pp6/8/8/2k5 b - a3 0 1", 4600, 5400, "b4a3"},
  };
  for (const Case& c : cases) {
    const Position position = PositionFromFen(c.fen);
    const std::string out = CaptureStdout([&] { DepthSearch(position, 2); });
    const std::vector<std::string> lines = SplitLines(out);
    ASSERT_EQ(lines.size(), 3u) << c.name << "\n" << out;
    EXPECT_EQ(InfoField(lines[1], "score"), "cp") << c.name << "\n" << out;
    const int score = std::atoi(InfoField(lines[1], "cp").c_str());
    EXPECT_GE(score, c.lowest) << c.name << "\n" << out;
    EXPECT_LE(score, c.highest) << c.name << "\n" << out;
    if (c.bestMove) {
      EXPECT_EQ(lines[2], std::string("bestmove ") + c.bestMove) << c.name;
    }
  }
}

TEST_F(TablebaseSearch, InteriorProbesScoreARootTooBigForTheTables) {
  // Queen and king against rook, pawn and king: too many pieces for the
  // 4-piece set at the root, but taking the rook reaches a won table position.
  if (TB_LARGEST != 4) GTEST_SKIP() << "needs the 3- and 4-piece set only, TB_LARGEST is " << TB_LARGEST;
  const Position position = PositionFromFen("4k3/8/8/8/8/8/p7/r2QK3 w - - 0 1");
  const std::string out = CaptureStdout([&] { DepthSearch(position, 3); });
  const std::vector<std::string> lines = SplitLines(out);
  ASSERT_EQ(lines.size(), 4u) << out;
  const int score = std::atoi(InfoField(lines[2], "cp").c_str());
  EXPECT_GE(score, 4600) << out;
  EXPECT_LE(score, 5400) << out;
  EXPECT_EQ(lines.back(), "bestmove d1a1") << out;
}

// Drawn roots within the tables go to the root probe like any other: its move is a legal
// one, at every depth, and for the drawn material the score is the draw.
TEST_F(TablebaseSearch, DrawnRootsPlayALegalTableMove) {
  int probed = 0;
  for (const DrawnRoot& root : DrawnRoots()) {
    const Position position = PositionOf(root);
    if (GetBitCount(position.GetAllPieces()) > TB_LARGEST) continue;
    ++probed;
    const std::set<std::string> legal = LegalMoveTexts(position);
    const std::string out = CaptureStdout([&] { DepthSearch(position, 3); });
    const std::vector<std::string> lines = SplitLines(out);
    ASSERT_EQ(lines.size(), 4u) << root.name << "\n" << out;
    const std::string best = Words(lines.back()).back();
    EXPECT_TRUE(legal.count(best)) << root.name << "\n" << out;
    for (int d = 0; d < 3; ++d) {
      EXPECT_EQ(InfoField(lines[d], "pv"), best) << root.name << "\n" << lines[d];
      EXPECT_EQ(InfoField(lines[d], "nodes"), "0") << root.name << ": answered by the root probe\n" << lines[d];
      if (DeadPosition(position)) {
        EXPECT_EQ(InfoField(lines[d], "cp"), "0") << root.name << "\n" << lines[d];
      }
    }
  }
  EXPECT_GE(probed, 6);
}

TEST_F(TablebaseSearch, RootsWithoutMoveScoreAsWithoutTables) {
  struct Case {
    const char* name;
    const char* fen;
    const char* score;
  };
  // Both positions have three pieces and no castling rights, so size does not keep them out. The
  // finished game must still win over the table: a mated root prints "mate 0", not a score near
  // -5000.
  const Case cases[] = {
      {"checkmated", "k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", "mate 0"},
      {"stalemate", "k7/8/1Q6/8/8/8/8/1K6 b - - 0 1", "cp 0"},
  };
  for (const Case& c : cases) {
    const Position position = PositionFromFen(c.fen);
    const std::string out = CaptureStdout([&] { DepthSearch(position, 2); });
    const std::vector<std::string> lines = SplitLines(out);
    ASSERT_EQ(lines.size(), 3u) << c.name << "\n" << out;
    for (int d = 0; d < 2; ++d) {
      // The blanks on both sides make the match whole, so "cp 0" cannot be found inside a longer
      // number.
      EXPECT_NE(lines[d].find(std::string(" score ") + c.score + " "), std::string::npos) << c.name << lines[d];
      EXPECT_EQ(lines[d].substr(lines[d].size() - 8), "pv a1a1 ") << c.name;
    }
    EXPECT_EQ(lines[2], "bestmove a1a1") << c.name;
  }
}

}  // namespace
