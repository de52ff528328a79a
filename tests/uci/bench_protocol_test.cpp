// "bench" as the engine programs run it, from the command line and as a command. The node
// total is the engine's signature (bench_signature.h): the same in every build, every run
// and every thread setting, as long as the hash table keeps its size.

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench_signature.h"
#include "support/child_process.h"
#include "support/engine/startup_line.h"
#include "support/programs.h"
#include "support/test_data.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

constexpr std::chrono::milliseconds kBenchTime = 600s;

struct BenchResult {
  std::uint64_t nodes = 0;
  std::uint64_t nps = 0;
};

// "<nodes> nodes <speed> nps", exactly.
std::optional<BenchResult> ParseResult(const std::string& line) {
  std::istringstream stream(line);
  BenchResult result;
  std::string nodesWord, npsWord;
  if (!(stream >> result.nodes >> nodesWord >> result.nps >> npsWord) || nodesWord != "nodes" || npsWord != "nps")
    return std::nullopt;
  if (line != std::to_string(result.nodes) + " nodes " + std::to_string(result.nps) + " nps") return std::nullopt;
  return result;
}

bool IsResult(const std::string& line) { return ParseResult(line).has_value(); }

// The level whose figures the others are held to: the fastest one built.
std::string ReferenceLevel() {
  const std::vector<std::string> levels = BuiltLevels();
  for (const std::string& level : levels)
    if (level == "avx2-bmi2") return level;
  return levels.front();
}

// "brevand-<level> bench": the start-up line, one result line, exit status 0, all
// without reading the input (which stays open and silent).
std::optional<BenchResult> CommandLineBench(const std::string& level) {
  ChildProcess engine(EnginePath(level), {"bench"});
  EXPECT_TRUE(engine.Started()) << engine.StartError();
  const auto lines = engine.ReadToEnd(kBenchTime);
  EXPECT_TRUE(lines.has_value()) << level << ": the output did not end";
  EXPECT_EQ(engine.WaitForExit(60s), 0) << level;
  if (!lines) return std::nullopt;
  EXPECT_EQ(lines->size(), 2u) << ::testing::PrintToString(*lines);
  if (lines->size() != 2) return std::nullopt;
  EXPECT_EQ(lines->front(), StartupLineOf(level));
  const auto result = ParseResult(lines->back());
  EXPECT_TRUE(result.has_value()) << lines->back();
  return result;
}

TEST(BenchProgram, CommandLineAndCommandAgreeWhateverTheThreads) {
  const std::string level = ReferenceLevel();
  const auto fromCommandLine = CommandLineBench(level);
  ASSERT_TRUE(fromCommandLine.has_value());
  EXPECT_GT(fromCommandLine->nodes, 0u);
  EXPECT_EQ(fromCommandLine->nodes % 4096, 0u);
  EXPECT_EQ(fromCommandLine->nps % 1000, 0u);

  ChildProcess engine(EnginePath(level));
  ASSERT_TRUE(engine.Started()) << engine.StartError();
  // A running search is stopped first: its bestmove comes before the first result, and
  // it does not disturb the count.
  engine.Send("go infinite");
  engine.Send("isready");
  ASSERT_TRUE(engine.ReadUntilLine("readyok", 60s).has_value());
  engine.Send("bench");
  engine.Send("bench");
  engine.Send("setoption name Threads value 8");
  engine.Send("bench");
  engine.Send("quit");
  const auto lines = engine.ReadToEnd(3 * kBenchTime);
  ASSERT_TRUE(lines.has_value()) << "the output did not end";
  EXPECT_EQ(engine.WaitForExit(60s), 0);

  Lines results;
  bool bestMoveFirst = false;
  for (const std::string& line : *lines) {
    if (line.rfind("bestmove ", 0) == 0) bestMoveFirst = results.empty();
    if (IsResult(line)) results.push_back(line);
  }
  EXPECT_TRUE(bestMoveFirst) << ::testing::PrintToString(*lines);
  ASSERT_EQ(results.size(), 3u) << ::testing::PrintToString(*lines);
  for (const std::string& line : results) EXPECT_EQ(ParseResult(line)->nodes, fromCommandLine->nodes) << line;
}

TEST(BenchProgram, EveryBuildCountsTheSignature) {
  std::optional<std::uint64_t> expected;
#ifdef BREVAND_COMMITTED_NETWORK
  expected = kBenchSignature;
#endif
  // With another network compiled in, the builds are held to each other.
  for (const std::string& level : BuiltLevels()) {
    SCOPED_TRACE(level);
    const auto result = CommandLineBench(level);
    ASSERT_TRUE(result.has_value());
    if (!expected) expected = result->nodes;
    EXPECT_EQ(result->nodes, *expected);
  }
}

TEST(BenchSignature, TheReadmeQuotesIt) {
  std::ifstream readme(RepositoryPath("README.md"));
  ASSERT_TRUE(readme.is_open());
  const std::string text{std::istreambuf_iterator<char>(readme), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("total is **" + std::to_string(kBenchSignature) + "** in every build"),
            std::string::npos)
      << "the README's bench line must quote " << kBenchSignature;
}

}  // namespace
