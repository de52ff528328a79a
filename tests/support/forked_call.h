#pragma once

#include <chrono>
#include <functional>
#include <optional>

// A function run in a forked copy of this process, whose exit status is the
// function's result: for tests that stop a run from outside, as a signal would.
// POSIX only (the tests of the Linux development tools use it).
class ForkedCall {
 public:
  explicit ForkedCall(const std::function<int()>& call);
  ~ForkedCall();  // kills the copy if it still runs
  ForkedCall(const ForkedCall&) = delete;
  ForkedCall& operator=(const ForkedCall&) = delete;

  bool Started() const { return id_ > 0; }
  // Asks the copy to end, as the system's "terminate" request does.
  void Terminate();
  // The exit status once the copy has ended; nothing when a signal ended it or it still
  // runs at the deadline.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  // The exit status the copy gives when asked to end and it honours the request.
  static int TerminatedStatus();

 private:
  long id_ = -1;
  bool reaped_ = false;
  int status_ = 0;
};
