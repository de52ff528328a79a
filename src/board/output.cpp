/*
 * WriteLine joins text and newline first, so WriteLines emits both under a single lock.
 */
#include "board/output.h"

#include <iostream>
#include <mutex>
#include <string>

namespace {
std::mutex& OutputMutex() {
  // Built on first use, with thread-safe initialisation.
  static std::mutex mutex;
  return mutex;
}
}  // namespace

void WriteLines(std::string_view text) {
  const std::lock_guard<std::mutex> lock(OutputMutex());
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  std::cout.flush();
}

void WriteLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text);
  line += '\n';
  WriteLines(line);
}
