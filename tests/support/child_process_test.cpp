#include "support/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "support/programs.h"
#include "support/run_program.h"
#include "support/system.h"

namespace {

using namespace std::chrono_literals;

const std::string kNeverEnds = ProgramPath(BREVAND_SUPPORT_PROGRAMS_DIR, "never_ends");
const std::string kMissing = ProgramPath(BREVAND_SUPPORT_PROGRAMS_DIR, "no_such_program");

// The calls a start makes, by the system's names for them.
const char* const kPipe = kWindows ? "CreatePipe" : "pipe2";
const char* const kSpawn = kWindows ? "CreateProcessA" : "posix_spawn";

// A system that refuses one call of a start: the nth call named `call` (counted from 1)
// fails with `code`, and every other call is made.
struct Refusal {
  const char* call;
  int nth;
  long code;
};

StartGate Refusing(const Refusal& refusal) {
  auto asked = std::make_shared<int>(0);
  return [refusal, asked](const char* call) -> std::optional<StartFailure> {
    if (std::string_view(call) != refusal.call || ++*asked != refusal.nth) return std::nullopt;
    return StartFailure{call, refusal.code};
  };
}

// What a start that failed at `call` with `code` says: as ChildProcess::StartError gives
// it, and as RunProgram writes it into the output.
std::string Failed(const std::string& program, const std::string& call, long code) {
  return "could not start " + program + ": " + call + " failed with error " + std::to_string(code);
}
std::string FailedOutput(const std::string& program, const std::string& call, long code) {
  return std::string("<").append(Failed(program, call, code)).append(">\n");
}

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
    ASSERT_TRUE(child.Started()) << child.StartError();
    EXPECT_EQ(child.ReadLine(30s), "running");
    EXPECT_EQ(child.ReadLine(200ms), std::nullopt);
    EXPECT_EQ(child.ReadToEnd(200ms), std::nullopt);
    EXPECT_EQ(child.WaitForExit(200ms), std::nullopt);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 40s);
}

// A start the system refuses starts nothing, says which call failed and the system's
// code for it, and leaves no pipe or file of its own open: also when the calls before
// the refused one had made theirs.
TEST(ChildProcess, ARefusedStartSaysWhichCallFailedAndWhy) {
  for (const Refusal& refusal : {Refusal{kPipe, 1, 24}, Refusal{kPipe, 2, 23}, Refusal{kSpawn, 1, 1359}}) {
    SCOPED_TRACE(std::string(refusal.call) + " #" + std::to_string(refusal.nth));
    const int handles = OpenHandleCount();
    {
      ChildProcess child(kNeverEnds, {}, Refusing(refusal));
      EXPECT_FALSE(child.Started());
      EXPECT_EQ(child.StartError(), Failed(kNeverEnds, refusal.call, refusal.code));
      EXPECT_EQ(child.ReadLine(0ms), std::nullopt);
      EXPECT_EQ(child.WaitForExit(0ms), std::nullopt);
    }
    EXPECT_EQ(OpenHandleCount(), handles);
  }
}

// RunProgram's says so in the output, and leaves none of its files open either.
TEST(RunProgram, ARefusedStartSaysWhichCallFailedAndWhy) {
  std::vector<Refusal> refusals{{kSpawn, 1, 1359}};
  // Windows opens the files of standard input and output for the program itself.
  if (kWindows) refusals.insert(refusals.begin(), {{"CreateFileA", 1, 5}, {"CreateFileA", 2, 32}});
  // Where there is a shell, the shell is what RunProgram starts.
  const std::string started = RunProgramHasShell() ? "/bin/sh" : kNeverEnds;
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(std::string(refusal.call) + " #" + std::to_string(refusal.nth));
    const int handles = OpenHandleCount();
    RunOptions options;
    options.deadline = 5s;  // should the refusal not take
    options.startGate = Refusing(refusal);
    const RunResult run = RunProgram(kNeverEnds, "", options);
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.output, FailedOutput(started, refusal.call, refusal.code));
    EXPECT_EQ(OpenHandleCount(), handles);
  }
}

// The system's own refusal comes with the system's own code: 2 on both systems
// (ENOENT, ERROR_FILE_NOT_FOUND).
TEST(ChildProcess, AProgramThatIsNotThereSaysWhyItDidNotStart) {
  ChildProcess child(kMissing);
  EXPECT_FALSE(child.Started());
  EXPECT_EQ(child.StartError(), Failed(kMissing, kSpawn, 2));
}

// Where a shell runs the program, the shell starts and says itself that the program is
// not there, with the shell's status for a command not found.
TEST(RunProgram, AProgramThatIsNotThereSaysWhyItDidNotStart) {
  const RunResult run = RunProgram(kMissing, "");
  if (RunProgramHasShell()) {
    EXPECT_EQ(run.status, 127);
    EXPECT_NE(run.output.find(kMissing), std::string::npos) << run.output;
  } else {
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.output, FailedOutput(kMissing, kSpawn, 2));
  }
}

}  // namespace
