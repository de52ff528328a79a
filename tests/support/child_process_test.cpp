#include "support/child_process.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/programs.h"
#include "support/run_program.h"

namespace {

using namespace std::chrono_literals;

const std::string kNeverEnds = ProgramPath(BREVAND_SUPPORT_PROGRAMS_DIR, "never_ends");

// A program that never ends is killed at the deadline, and the output says so.
TEST(RunProgram, KillsAProgramThatOverrunsItsDeadline) {
  RunOptions options;
  options.deadline = 1s;
  const auto start = std::chrono::steady_clock::now();
  const RunResult run = RunProgram(kNeverEnds, "", options);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(run.output, "running\n" + OverranNote(1s));
}

// Every read and wait on a child that never ends returns at its deadline, and the
// child goes with the object.
TEST(ChildProcess, ReadsAndWaitsEndAtTheirDeadlines) {
  const auto start = std::chrono::steady_clock::now();
  {
    ChildProcess child(kNeverEnds);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.ReadLine(30s), "running");
    EXPECT_EQ(child.ReadLine(200ms), std::nullopt);
    EXPECT_EQ(child.ReadToEnd(200ms), std::nullopt);
    EXPECT_EQ(child.WaitForExit(200ms), std::nullopt);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 40s);
}

}  // namespace
