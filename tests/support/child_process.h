#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/start_failure.h"

// A program run as a child process and driven through pipes, as a chess GUI drives an
// engine. Every read and wait has a deadline, so a child that hangs fails its test
// instead of blocking the run. Standard error stays the test's own, so sanitizer
// reports show. Lines come without their line end, also where the system ends lines
// with CR LF.
class ChildProcess {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ChildProcess(const std::string& program, const std::vector<std::string>& arguments = {},
                        const StartGate& gate = {});
  ~ChildProcess();  // kills the child if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return id_ > 0; }
  // Why the child did not start (see StartFailureText); empty when it did.
  const std::string& StartError() const { return startError_; }

  // Writes the text as it is (add the line ends yourself with SendRaw).
  void SendRaw(std::string_view text);
  void Send(std::string_view line) { SendRaw(std::string(line) + "\n"); }
  // The end of input, as when a GUI closes the pipe.
  void CloseInput();

  // The next line without its line feed; nothing at the end of output or the deadline.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
  // Lines up to and including the first that satisfies the test; nothing (and the lines
  // read so far in *seen) when output ends or the deadline passes first.
  std::optional<std::vector<std::string>> ReadUntil(const std::function<bool(const std::string&)>& last,
                                                    std::chrono::milliseconds timeout,
                                                    std::vector<std::string>* seen = nullptr);
  std::optional<std::vector<std::string>> ReadUntilLine(std::string_view line, std::chrono::milliseconds timeout) {
    return ReadUntil([line](const std::string& text) { return text == line; }, timeout);
  }
  // Every line until the output ends; nothing when the deadline passes first.
  std::optional<std::vector<std::string>> ReadToEnd(std::chrono::milliseconds timeout);

  // The exit status once the child has ended; nothing when it was killed (by a signal,
  // or on Windows by an exception) or is still running at the deadline.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

  // The number of threads of the running child; -1 when the system cannot tell.
  int ThreadCount() const;
  // Processor time (user and system) the running child has used so far, in
  // milliseconds; -1 when the system cannot tell.
  long long CpuMs() const;

 private:
  // Fills the buffer until it holds a line or the output ends; false at the deadline.
  bool Fill(Clock::time_point deadline);

  std::int64_t id_ = -1;       // the system's process id
  std::intptr_t process_ = 0;  // the process handle, where the system has one
  std::intptr_t toChild_ = -1;
  std::intptr_t fromChild_ = -1;
  bool outputEnded_ = false;
  bool reaped_ = false;
  int status_ = 0;
  std::string buffer_;
  std::string startError_;
};
