#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "support/start_failure.h"

// A program run to its end with the given standard input, as a script or a GUI's
// "engine check" runs it. Its standard input and output are files, so neither side
// can block the other.

struct RunResult {
  int status = -1;     // the exit status; -1 when the program could not run, crashed or overran
  // Standard output and standard error together, lines ending in "\n"; when the
  // program could not be started, "<" StartFailureText ">\n".
  std::string output;
};

struct RunOptions {
  std::vector<std::string> arguments;
  // Runs first in the same POSIX shell (a resource limit, say); only Linux has one, and
  // the run fails on Windows when one is given.
  std::string shellPrefix;
  // A program still running then is killed, and the output says so.
  std::chrono::milliseconds deadline = std::chrono::minutes(3);
  // Asked before each call that the start makes (see StartGate).
  StartGate startGate;
};

// The usual options with these arguments, or with this shell prefix.
RunOptions WithArguments(std::vector<std::string> arguments);
RunOptions WithShellPrefix(std::string prefix);

RunResult RunProgram(const std::string& program, const std::string& input, const RunOptions& options = {});

// True where RunProgram takes a shell prefix.
bool RunProgramHasShell();

// The note RunProgram appends to the output of a program it had to kill.
std::string OverranNote(std::chrono::milliseconds deadline);
