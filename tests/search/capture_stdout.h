#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

// Runs a function with standard output sent to a temporary file, and returns
// what it wrote. The search writes with stdio and flushes every line.
template <class F>
std::string CaptureStdout(F&& run) {
  std::fflush(stdout);
  std::FILE* sink = std::tmpfile();
  if (!sink) return "<no temporary file>";
  const int saved = dup(STDOUT_FILENO);
  dup2(fileno(sink), STDOUT_FILENO);
  run();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string text;
  std::rewind(sink);
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, sink)) > 0;) text.append(buffer, n);
  std::fclose(sink);
  return text;
}
