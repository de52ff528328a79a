#pragma once

#include <functional>
#include <string>

// What a piece of code writes to this process's standard output and standard error,
// through stdio or iostreams.
struct CapturedOutput {
  std::string out;
  std::string err;
};

CapturedOutput CaptureOutput(const std::function<void()>& run);

// Only the standard output of it.
std::string CaptureStdout(const std::function<void()>& run);
