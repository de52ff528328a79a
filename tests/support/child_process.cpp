#include "support/child_process.h"

// The line reading shared by every system; starting, writing, filling the
// buffer and waiting are the system's own (child_process_<system>.cpp).

namespace {

std::chrono::milliseconds Remaining(ChildProcess::Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ChildProcess::Clock::now());
  return left.count() < 0 ? std::chrono::milliseconds(0) : left;
}

}  // namespace

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  if (!Fill(Clock::now() + timeout)) return std::nullopt;
  const std::size_t end = buffer_.find('\n');
  if (end == std::string::npos) {
    // A last piece of output without a line feed still counts as a line.
    if (buffer_.empty()) return std::nullopt;
    std::string line;
    line.swap(buffer_);
    return line;
  }
  std::string line = buffer_.substr(0, end);
  buffer_.erase(0, end + 1);
  return line;
}

std::optional<std::vector<std::string>> ChildProcess::ReadUntil(const std::function<bool(const std::string&)>& last,
                                                                 std::chrono::milliseconds timeout,
                                                                 std::vector<std::string>* seen) {
  const Clock::time_point deadline = Clock::now() + timeout;
  std::vector<std::string> lines;
  while (true) {
    const auto line = ReadLine(Remaining(deadline));
    if (!line) {
      if (seen) *seen = std::move(lines);
      return std::nullopt;
    }
    lines.push_back(*line);
    if (last(*line)) return lines;
  }
}

std::optional<std::vector<std::string>> ChildProcess::ReadToEnd(std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  std::vector<std::string> lines;
  while (true) {
    if (!Fill(deadline)) return std::nullopt;
    const auto line = ReadLine(std::chrono::milliseconds(0));
    if (!line) return lines;
    lines.push_back(*line);
  }
}

