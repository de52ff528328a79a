/*
 * Runs a function in a forked copy of the process and collects its result as an exit status.
 */
#include "support/forked_call.h"
#include "support/process_wait_posix.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

ForkedCall::ForkedCall(const std::function<int()>& call) {
  const pid_t pid = fork();
  // _exit skips the exit handlers and stream buffers copied from the parent, which would otherwise
  // run or be written twice.
  if (pid == 0) _exit(call());
  id_ = pid;
}

ForkedCall::~ForkedCall() {
  if (id_ > 0 && !reaped_) {
    kill(static_cast<pid_t>(id_), SIGKILL);
    waitpid(static_cast<pid_t>(id_), &status_, 0);
  }
}

void ForkedCall::Terminate() {
  // After reaping, the id may belong to another process.
  if (id_ > 0 && !reaped_) kill(static_cast<pid_t>(id_), SIGTERM);
}

std::optional<int> ForkedCall::WaitForExit(std::chrono::milliseconds timeout) {
  if (id_ <= 0) return std::nullopt;
  if (!reaped_ && !ReapBefore(static_cast<pid_t>(id_), std::chrono::steady_clock::now() + timeout, status_))
    return std::nullopt;
  reaped_ = true;
  if (!WIFEXITED(status_)) return std::nullopt;
  return WEXITSTATUS(status_);
}

// 128 + 15 = 143, as shells report it.
int ForkedCall::TerminatedStatus() { return 128 + SIGTERM; }
