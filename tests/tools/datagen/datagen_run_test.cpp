/*
 * Runs the whole generator through RunDatagen and judges it by the file it leaves and the value it
 * returns. One run must equal, line for line, what PlayGame and FormatTrainingLine give when
 * called directly; another is stopped from outside in a child process and must still leave lines
 * that parse.
 */
#include "tools/datagen/datagen_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/forked_call.h"
#include "tools/datagen/self_play.h"
#include "tools/datagen/training_line.h"

namespace {

const std::vector<std::string> kOpenings = {
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1",
};

// The process id keeps test processes that run at the same time from writing to one another's
// files.
std::string TempPath(const std::string& name) {
  return testing::TempDir() + "datagen_" + name + "_" + std::to_string(getpid()) + ".txt";
}

// A file that cannot be opened reads as an empty string, which lets the stop test poll before the
// output exists.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A final newline adds no empty line, and a last line without one is returned all the same, so the
// tests check the newline separately.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(RunDatagen, TwoGamesGiveTheirLinesInOrder) {
  DatagenOptions options;
  options.out = TempPath("run");
  options.games = 2;
  options.depth = 2;
  options.workers = 1;
  options.seed = 99;
  options.hashMb = 1;
  ASSERT_EQ(RunDatagen(options, kOpenings), 0);

  // One worker plays the games in order; each is the game PlayGame plays for its index.
  std::vector<std::string> expected;
  for (std::uint64_t g = 0; g < 2; ++g) {
    // The options never set the 4, so it has to match what RunDatagen uses when left alone; 2 and
    // 99 repeat the depth and seed above.
    const GameRecord game = PlayGame(kOpenings[g], g, SelfPlaySettings{2, 4, 99});
    ASSERT_FALSE(game.lines.empty());
    for (const TrainingLine& line : game.lines) expected.push_back(FormatTrainingLine(line));
  }
  const std::string text = ReadFile(options.out);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(Lines(text), expected);
  for (const std::string& line : Lines(text)) EXPECT_TRUE(ParseTrainingLine(line).has_value()) << line;
  std::remove(options.out.c_str());
}

TEST(RunDatagen, MissingOutputDirectoryFails) {
  DatagenOptions options;
  options.out = testing::TempDir() + "no_such_directory/data.txt";
  options.games = 1;
  options.workers = 1;
  EXPECT_EQ(RunDatagen(options, kOpenings), 1);
  // The path is usable this time, so the empty opening list has to cause the failure.
  options.out = TempPath("none");
  EXPECT_EQ(RunDatagen(options, {}), 1);
}

// A stopped run keeps whole games only, however the stop falls.
TEST(RunDatagen, TerminationKeepsWholeLines) {
  const std::string path = TempPath("stop");
  ForkedCall runner([&] {
    DatagenOptions options;
    options.out = path;
    options.games = 100000;
    options.depth = 3;
    options.workers = 2;
    options.seed = 5;
    options.hashMb = 1;
    return RunDatagen(options, kOpenings);
  });
  ASSERT_TRUE(runner.Started());
  // Wait for the first games to arrive, then stop it.
  const auto start = std::chrono::steady_clock::now();
  // Polling ends at 2000 bytes or after 20 seconds, so a run that writes nothing fails below
  // instead of hanging.
  while (ReadFile(path).size() < 2000 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  runner.Terminate();
  EXPECT_EQ(runner.WaitForExit(std::chrono::seconds(60)), ForkedCall::TerminatedStatus());

  const std::string text = ReadFile(path);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  for (const std::string& line : Lines(text)) EXPECT_TRUE(ParseTrainingLine(line).has_value()) << line;
  std::remove(path.c_str());
}

}  // namespace
