#pragma once

#include <string>

// One engine program run to its end with the given standard input, as a script or a
// GUI's "engine check" runs it.

struct RunResult {
  int status = -1;     // the exit status; -1 when the program could not run or crashed
  std::string output;  // standard output and standard error together, lines ending in "\n"
};

// Runs the program of `level` with `input` on its standard input and the
// blank-separated `arguments`. `shellPrefix` runs first in the same POSIX shell (a
// resource limit, say); only Linux has one, and the call fails there on Windows.
RunResult RunProgram(const std::string& level, const std::string& input, const std::string& arguments = "",
                     const std::string& shellPrefix = "");

// True where RunProgram takes a shell prefix.
bool RunProgramHasShell();
