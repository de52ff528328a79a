#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/temp_folder.h"

// Runs a function with standard output sent to a temporary file, and returns
// what it wrote. The search writes with stdio and flushes every line. The file
// is binary, so line ends come as written on every system.
template <class F>
std::string CaptureStdout(F&& run) {
  std::fflush(stdout);
  const TempFolder folder("brevand-stdout");
  const std::string path = (std::filesystem::path(folder.path()) / "stdout").string();
  std::FILE* sink = folder.path().empty() ? nullptr : std::fopen(path.c_str(), "w+b");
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
