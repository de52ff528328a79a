#include "support/forked_call.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

ForkedCall::ForkedCall(const std::function<int()>& call) {
  const pid_t pid = fork();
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
  if (id_ > 0 && !reaped_) kill(static_cast<pid_t>(id_), SIGTERM);
}

std::optional<int> ForkedCall::WaitForExit(std::chrono::milliseconds timeout) {
  if (id_ <= 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!reaped_) {
    const pid_t done = waitpid(static_cast<pid_t>(id_), &status_, WNOHANG);
    if (done == id_) {
      reaped_ = true;
      break;
    }
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!WIFEXITED(status_)) return std::nullopt;
  return WEXITSTATUS(status_);
}

int ForkedCall::TerminatedStatus() { return 128 + SIGTERM; }
