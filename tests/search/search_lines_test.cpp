// Every instruction level's build searches alike: the same "info" lines
// (apart from time and speed) and the same best moves, run after run; and
// with the material network each one gives the golden figures.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "material_search.h"
#include "search_test_support.h"
#include "support/programs.h"
#include "support/run_program.h"

namespace {

// The output of a level's search-lines program, and a note in front when it could
// not run or failed.
std::string SearchLinesOutput(const std::string& level, const std::vector<std::string>& arguments = {}) {
  const std::string program = ProgramPath(BREVAND_SEARCH_LINES_DIR, "search_lines_" + level);
  const RunResult run = RunProgram(program, "", WithArguments(arguments));
  return run.status == 0 ? run.output : "<" + program + " failed>\n" + run.output;
}

// The program's output without the clock-dependent fields.
std::string RunLines(const std::string& level) {
  std::string lines;
  for (const std::string& line : SplitLines(SearchLinesOutput(level))) lines += WithoutTiming(line) + "\n";
  return lines;
}

TEST(SearchLines, AreTheSameInEveryBuildAndEveryRun) {
  const std::vector<std::string> levels = BuiltLevels();
  ASSERT_FALSE(levels.empty());
  const std::string reference = RunLines(levels.front());
  EXPECT_NE(reference.find("bestmove"), std::string::npos) << reference;
  EXPECT_EQ(RunLines(levels.front()), reference) << levels.front();
  for (std::size_t i = 1; i < levels.size(); ++i) EXPECT_EQ(RunLines(levels[i]), reference) << levels[i];
}

TEST(SearchLines, MaterialSearchesGiveTheGoldenFiguresInEveryBuild) {
  std::string golden;
  for (const MaterialSearchCase& c : kMaterialSearches)
    golden += FigureText({c.nodes, std::string(c.bestMove), c.score}) + "\n";
  for (const std::string& level : BuiltLevels()) EXPECT_EQ(SearchLinesOutput(level, {"material"}), golden) << level;
}

}  // namespace
