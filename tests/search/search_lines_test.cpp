// Every instruction level's build searches alike: the same "info" lines
// (apart from time and speed) and the same best moves, run after run; and
// with the material network each one gives the golden figures.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "material_search.h"
#include "search_test_support.h"

namespace {

std::vector<std::string> BuiltLevels() {
  std::vector<std::string> levels;
  std::istringstream in(BREVAND_BUILT_LEVELS);
  for (std::string level; std::getline(in, level, ',');) levels.push_back(level);
  return levels;
}

// The program's output, and a note in front when it could not run or failed.
std::string RunProgram(const std::string& level, const std::string& arguments = "") {
  const std::string command =
      std::string(BREVAND_SEARCH_LINES_DIR) + "/search_lines_" + level + (arguments.empty() ? "" : " " + arguments);
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "<cannot run " + command + ">";
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int status = pclose(pipe);
  return status == 0 ? text : "<" + command + " failed>\n" + text;
}

// The program's output without the clock-dependent fields.
std::string RunLines(const std::string& level) {
  std::string lines;
  for (const std::string& line : SplitLines(RunProgram(level))) lines += WithoutTiming(line) + "\n";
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
  for (const std::string& level : BuiltLevels()) EXPECT_EQ(RunProgram(level, "material"), golden) << level;
}

}  // namespace
