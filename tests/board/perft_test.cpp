/*
 * Checks move generation by counting the leaves of move trees and comparing them with known
 * totals, taken from a data file and from the start position. A separate walk makes and unmakes
 * every move of several trees and compares keys, boards and history depths at each node. The last
 * tests capture the per-move listing from standard output and check its order, totals and speed
 * line. The file's records are read once and shared by the tests that use them.
 */
#include "board/perft.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/move_generation.h"
#include "support/engine/board_setup.h"
#include "support/captured_output.h"
#include "support/info_line.h"
#include "support/test_data.h"

namespace {

struct EpdCase {
  std::string fen;
  std::vector<std::pair<unsigned, std::uint64_t>> counts;  // depth, leaves
};

// Each non-empty line is split at semicolons: the position text first, then one item per depth. A
// file that can't be opened yields an empty vector here, not an error, and the size test reports
// it.
std::vector<EpdCase> ReadEpd() {
  std::vector<EpdCase> cases;
  std::ifstream file(TestDataPath("perft.epd"));
  for (std::string line; std::getline(file, line);) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    EpdCase c;
    std::getline(fields, c.fen, ';');
    for (std::string item; std::getline(fields, item, ';');) {
      std::istringstream words(item);
      std::string depth;
      std::uint64_t leaves = 0;
      // An item such as "D3 8902" gives the words "D3" and 8902; dropping the first character
      // leaves "3" as the depth. An item with no digits after that character makes the conversion
      // throw.
      words >> depth >> leaves;
      c.counts.emplace_back(static_cast<unsigned>(std::stoul(depth.substr(1))), leaves);
    }
    cases.push_back(c);
  }
  return cases;
}

const std::vector<EpdCase>& EpdCases() {
  // The local static is filled on the first call, and the returned reference stays valid for the
  // tests that index into it.
  static const std::vector<EpdCase> cases = ReadEpd();
  return cases;
}

#if defined(BREVAND_SANITIZE_BUILD)
// Sanitized builds run slowly, so counts above this limit are skipped there; other builds run
// every depth.
constexpr std::uint64_t kMaxLeaves = 2'000'000;
#else
constexpr std::uint64_t kMaxLeaves = UINT64_MAX;
#endif

TEST(PerftEpd, FileHoldsAllPositions) { EXPECT_EQ(EpdCases().size(), 120u); }

// The parameter is an index into the records, not a record, so the tests can be registered without
// reading the file.
class PerftEpd : public testing::TestWithParam<std::size_t> {};

TEST_P(PerftEpd, CountsEveryDepth) {
  // Stops before indexing past the end when the file holds fewer records than the registered
  // range.
  ASSERT_LT(GetParam(), EpdCases().size());
  const EpdCase& c = EpdCases()[GetParam()];
  // One position serves all depths of a record, so Perft has to leave it as it found it or the
  // next count would start from another board.
  Position position = FromFen(c.fen);
  for (const auto& [depth, leaves] : c.counts) {
    if (leaves > kMaxLeaves) continue;
    EXPECT_EQ(Perft(depth, position), leaves) << c.fen << " depth " << depth;
  }
}

// The 120 here and in the size test must change together when records are added, or the extra ones
// would not run.
INSTANTIATE_TEST_SUITE_P(Lines, PerftEpd, testing::Range<std::size_t>(0, 120),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           // Index 0 becomes "Line1". Blank lines are skipped while reading, so
                           // the number counts records rather than raw file lines.
                           return "Line" + std::to_string(info.param + 1);
                         });

TEST(Perft, StartPosition) {
  Position position;
  // Depth 0 counts the position itself as one leaf.
  EXPECT_EQ(Perft(0, position), 1u);
  EXPECT_EQ(Perft(1, position), 20u);
  EXPECT_EQ(Perft(2, position), 400u);
  EXPECT_EQ(Perft(3, position), 8902u);
  EXPECT_EQ(Perft(4, position), 197281u);
}

// At every node of a tree: the key after each make equals the key computed from scratch,
// and unmake gives back boards, parameters, key and history depths exactly.
void CheckTree(Position& position, unsigned depth, const std::string& path) {
  if (depth == 0) return;
  MoveList moves;
  LegalMoves(position, moves);
  for (const Move move : moves) {
    // These copies keep only the base-class parts of the position, which are compared after the
    // unmake.
    const BitBoardData boards = position;
    const BoardParamiterData params = position;
    const std::uint64_t key = position.GetZobristKey();
    const std::size_t histories[3] = {position.PreviousKeys.size(), position.PreviousBoards.size(),
                                      position.PreviousParams.size()};
    position.ApplyMove(move);
    const std::string here = path + " " + MoveText(move);
    ASSERT_EQ(position.GetZobristKey(), position.GenerateZobristKey()) << here;
    ASSERT_EQ(GetBitCount(position.GetPieceBB(WHITE_KING)), 1u) << here;
    CheckTree(position, depth - 1, here);
    // A failed ASSERT returns only from the call it is in. Without this check the callers would
    // carry on with a position whose moves were never taken back.
    if (testing::Test::HasFatalFailure()) return;
    position.RevertMove();
    ASSERT_TRUE(static_cast<const BitBoardData&>(position) == boards) << here;
    ASSERT_TRUE(static_cast<const BoardParamiterData&>(position) == params) << here;
    ASSERT_EQ(position.GetZobristKey(), key) << here;
    ASSERT_EQ(position.PreviousKeys.size(), histories[0]) << here;
    ASSERT_EQ(position.PreviousBoards.size(), histories[1]) << here;
    ASSERT_EQ(position.PreviousParams.size(), histories[2]) << here;
  }
}

TEST(PerftTree, KeysFromScratchAndFullRestore) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "r3k2r/1P6/8/3pP3/8/8/1p6/R3K2R w KQkq d6 0 1",
  };
  for (const char* fen : fens) {
    Position position = FromFen(fen);
    CheckTree(position, 3, fen);
    if (HasFatalFailure()) return;
  }
}

TEST(PerftDivide, ListsTheStartPositionMovesInGenerationOrder) {
  Position position;
  const std::vector<std::string> lines = SplitLines(CaptureStdout([&] { PerftDivide(1, position); }));
  const std::vector<std::string> expected = {
      "a2a3: 1", "b2b3: 1", "c2c3: 1", "d2d3: 1", "e2e3: 1", "f2f3: 1", "g2g3: 1", "h2h3: 1", "a2a4: 1", "b2b4: 1",
      "c2c4: 1", "d2d4: 1", "e2e4: 1", "f2f4: 1", "g2g4: 1", "h2h4: 1", "b1a3: 1", "b1c3: 1", "g1f3: 1", "g1h3: 1",
  };
  // The three extra lines are a blank one, the total and the speed, at indexes 20 to 22.
  ASSERT_EQ(lines.size(), expected.size() + 3);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
  EXPECT_EQ(lines[20], "");
  const std::string totalPrefix = "Total nodes: 20 in ";
  // Searching backwards from index 0 can match only at the start, so this is a prefix test.
  ASSERT_EQ(lines[21].rfind(totalPrefix, 0), 0u) << lines[21];
  ASSERT_EQ(lines[21].back(), 's') << lines[21];
  // Cuts off the prefix and the final "s": "Total nodes: 20 in 0.001s" leaves "0.001". The
  // characters allowed below also admit exponent forms such as 1e-05.
  const std::string seconds = lines[21].substr(totalPrefix.size(), lines[21].size() - totalPrefix.size() - 1);
  EXPECT_EQ(seconds.find_first_not_of("0123456789.e+-"), std::string::npos) << lines[21];
  const std::string speedPrefix = "Nodes per second: ";
  ASSERT_EQ(lines[22].rfind(speedPrefix, 0), 0u) << lines[22];
  const std::string speed = lines[22].substr(speedPrefix.size());
  EXPECT_FALSE(speed.empty());
  EXPECT_EQ(speed.find_first_not_of("0123456789"), std::string::npos) << lines[22];
  if (seconds == "0") {
    EXPECT_EQ(speed, "0");  // no time measured gives no speed
  }
  EXPECT_EQ(position.PreviousKeys.size(), 0u);
}

// The first position is stalemate and the second is mate. Having no moves must give a total of 0
// at depth 3, not one leaf for the root.
TEST(PerftDivide, MateAndStalemateListNothing) {
  for (const char* fen : {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3"}) {
    Position position = FromFen(fen);
    const std::vector<std::string> lines = SplitLines(CaptureStdout([&] { PerftDivide(3, position); }));
    ASSERT_EQ(lines.size(), 3u) << fen;
    EXPECT_EQ(lines[0], "");
    EXPECT_TRUE(lines[1].starts_with("Total nodes: 0 in ")) << lines[1];
  }
}

}  // namespace
