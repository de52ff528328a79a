/*
 * Runs LoadOpenings on three kinds of input: a small file written here that mixes good and useless
 * lines, paths that give no readable file, and the shared book of 1000 openings, whose entries
 * must each set up a Position.
 */
#include "tools/common/openings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "board/position.h"
#include "support/test_data.h"

namespace {

TEST(LoadOpenings, ReadsFenFieldsAndSkipsTheRest) {
  const std::string path = testing::TempDir() + "openings_test_" + std::to_string(getpid()) + ".epd";
  {
    // The inner block closes the stream, so the whole text is written out before LoadOpenings
    // reads it.
    std::ofstream file(path);
    file << "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\n"
         << "\n"
         << "   \t\n"
         << "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bb5; id \"ruy\";\n"
         << "8/8/4k3/8/8/3K4/8/R7 w - -\n"
         << "  8/8/4k3/8/8/3K4/8/R7   b   -   -   12   40   c0 \"clocks and an operation\";\r\n"
         << "not a fen\n";
  }
  // Blank lines and the non-FEN line leave no entry, and file order is kept. Missing clocks become
  // 0 1, while given ones stay 12 40.
  const std::vector<std::string> expected = {
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
      "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1",
      "8/8/4k3/8/8/3K4/8/R7 w - - 0 1",
      "8/8/4k3/8/8/3K4/8/R7 b - - 12 40",
  };
  EXPECT_EQ(LoadOpenings(path), expected);
  std::remove(path.c_str());
}

TEST(LoadOpenings, MissingFileGivesNothing) {
  EXPECT_TRUE(LoadOpenings(testing::TempDir() + "no_such_openings_file.epd").empty());
  EXPECT_TRUE(LoadOpenings(testing::TempDir()).empty());  // a directory
}

TEST(LoadOpenings, SharedBookHoldsPlayablePositions) {
  const std::vector<std::string> fens = LoadOpenings(TestDataPath("openings.epd"));
  ASSERT_EQ(fens.size(), 1000u);
  Position position;
  for (const std::string& fen : fens) EXPECT_TRUE(position.InitialiseFromFen(fen)) << fen;
}

}  // namespace
