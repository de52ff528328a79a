/*
 * Runs a program to its end through /bin/sh, with temporary files as its input and output. The
 * shell gets a process group of its own and is waited for until the deadline, then the group is
 * killed. The output file is read only after that, and both files are removed.
 */
#include "support/run_program.h"
#include "support/process_wait_posix.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// One word for the POSIX shell, whatever it holds.
std::string ShellQuoted(const std::string& word) {
  // Inside single quotes only the quote itself is special, so each one closes the word, adds an
  // escaped quote and reopens it: it's becomes 'it'\''s'.
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::string& input, const RunOptions& options) {
  static std::atomic<int> counter{0};
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  // The process id and the counter together keep the names apart between test processes and
  // between calls in one process.
  const std::string stem =
      "brevand_run_" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
  const std::filesystem::path in = dir / (stem + ".in");
  const std::filesystem::path out = dir / (stem + ".out");
  // The temporary stream closes at the end of this statement, so the input is written out before
  // the shell opens it.
  std::ofstream(in, std::ios::binary) << input;

  // The prefix goes in unquoted and must bring its own separator, as in "ulimit -n 64; ". With
  // exec the program takes the shell's place, so the awaited id and status are the program's.
  std::string command = options.shellPrefix + "exec " + ShellQuoted(program);
  for (const std::string& argument : options.arguments) command.append(" ").append(ShellQuoted(argument));
  for (const std::string& part : {std::string(" < "), ShellQuoted(in.string()), std::string(" > "),
                                  ShellQuoted(out.string()), std::string(" 2>&1")})
    command += part;
  std::string shell = "/bin/sh", flag = "-c";
  char* argv[] = {shell.data(), flag.data(), command.data(), nullptr};

  // A process group of its own, so that a deadline kills the shell and whatever it started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group numbered like the child, which is what lets kill(-pid) below reach
  // it.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  const std::optional<StartFailure> failure = MakeForStart(options.startGate, "posix_spawn", [&] {
    return posix_spawn(&pid, shell.c_str(), nullptr, &attributes, argv, environ);
  });
  posix_spawnattr_destroy(&attributes);

  RunResult result;
  bool overran = false;
  if (!failure) {
    const auto deadline = std::chrono::steady_clock::now() + options.deadline;
    int raw = 0;
    const bool ended = ReapBefore(pid, deadline, raw);
    if (!ended) {
      // ReapBefore also returns false when waiting itself fails, so the clock decides whether the
      // note is due.
      overran = std::chrono::steady_clock::now() >= deadline;
      kill(-pid, SIGKILL);
      waitpid(pid, &raw, 0);
    }
    // A program ended by a signal or killed here keeps the status -1.
    if (ended && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
  }
  std::ifstream file(out, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  result.output = text.str();
  if (failure) result.output.append("<").append(StartFailureText(shell, *failure)).append(">\n");
  if (overran) result.output += OverranNote(options.deadline);
  // With an error code, removing a file that was never made does not throw.
  std::error_code ignored;
  std::filesystem::remove(in, ignored);
  std::filesystem::remove(out, ignored);
  return result;
}

bool RunProgramHasShell() { return true; }
