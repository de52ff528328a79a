#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

// An engine program run as a child process: its standard input and output are pipes to
// us, its standard error goes to /dev/null. Lines go out whole; lines come in with a
// deadline, so a silent engine cannot stall the match.
class EngineProcess {
 public:
  using Clock = std::chrono::steady_clock;
  enum class ReadStatus { Line, Timeout, Closed };

  EngineProcess() = default;
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;
  ~EngineProcess() { Kill(); }

  // Runs argv[0] (a path) with the given arguments. False when no process could be made;
  // a program that cannot be executed shows as a closed output on the first read.
  bool Start(const std::vector<std::string>& argv);
  bool Running() const { return pid_ > 0; }

  // Writes text and a newline; false when the engine no longer reads.
  bool Send(std::string_view text);

  // The next line, without its end (a trailing '\r' is dropped too). Timeout when no
  // whole line came by the deadline; Closed at the end of the engine's output (a last
  // line without a newline is still given first).
  ReadStatus ReadLine(std::string& line, Clock::time_point deadline);

  // Sends "quit", closes its input and waits up to grace for it to leave, then kills it.
  void Quit(std::chrono::milliseconds grace);
  // Kills the process at once and reaps it.
  void Kill();

 private:
  void CloseInput();
  void CloseOutput();
  bool Reap(Clock::time_point deadline);

  pid_t pid_ = -1;
  int input_ = -1;   // the engine's standard input
  int output_ = -1;  // the engine's standard output
  std::string buffer_;
  bool outputClosed_ = false;
};
