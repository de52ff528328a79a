#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One engine program run as a child process and driven through pipes, as a chess GUI
// drives it. Every read has a deadline, so an engine that hangs fails its test instead of
// blocking the run. Standard error stays the test's own, so sanitizer reports show.
// Lines come without their line end, also where the system ends lines with CR LF.
class EngineProcess {
 public:
  using Clock = std::chrono::steady_clock;

  explicit EngineProcess(const std::string& program, const std::vector<std::string>& arguments = {});
  ~EngineProcess();  // kills the child if it still runs
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // The process handle on systems that have one, else 0.
  std::intptr_t Handle() const { return process_; }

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

 private:
  // Fills the buffer until it holds a line or the output ends; false at the deadline.
  bool Fill(Clock::time_point deadline);

  pid_t pid_ = -1;
  std::intptr_t process_ = 0;  // the process handle, where the system has one
  std::intptr_t toChild_ = -1;
  std::intptr_t fromChild_ = -1;
  bool outputEnded_ = false;
  bool reaped_ = false;
  int status_ = 0;
  std::string buffer_;
};

// The number of threads of a running process; -1 when the system cannot tell.
int ProcessThreadCount(pid_t pid);

// Processor time (user and system) a running process has used so far, in
// milliseconds; -1 when the system cannot tell.
long long ProcessCpuMs(const EngineProcess& process);
