#include "tools/match/engine_process.h"

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

bool EngineProcess::Start(const std::vector<std::string>& argv) {
  Kill();
  if (argv.empty()) return false;
  // Everything the child needs is built before fork: between fork and exec a child of a
  // threaded program may only make async-signal-safe calls.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  // Close-on-exec, so that engines of other games running at once never hold these pipes.
  int toEngine[2], fromEngine[2];
  if (pipe2(toEngine, O_CLOEXEC) != 0) return false;
  if (pipe2(fromEngine, O_CLOEXEC) != 0) {
    close(toEngine[0]);
    close(toEngine[1]);
    return false;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // A group of its own: a wrapper script's children go down with it when it is killed.
    setpgid(0, 0);
    const int null = open("/dev/null", O_WRONLY);
    if (dup2(toEngine[0], STDIN_FILENO) < 0 || dup2(fromEngine[1], STDOUT_FILENO) < 0 ||
        (null >= 0 && dup2(null, STDERR_FILENO) < 0))
      _exit(127);
    // Files we opened without close-on-exec (the PGN file) stay ours.
    close_range(3, ~0u, 0);
    execv(args[0], args.data());
    _exit(127);
  }
  // Also from this side, so that the group exists before any kill can look for it.
  if (pid > 0) setpgid(pid, pid);
  close(toEngine[0]);
  close(fromEngine[1]);
  if (pid < 0) {
    close(toEngine[1]);
    close(fromEngine[0]);
    return false;
  }
  pid_ = pid;
  input_ = toEngine[1];
  output_ = fromEngine[0];
  buffer_.clear();
  outputClosed_ = false;
  return true;
}

namespace {

// Writes all of text; false when the reader has gone. A write to a pipe nobody reads
// raises SIGPIPE, which would end the whole match: the signal is held back for this
// thread during the write and, when the write raised it, taken off again.
bool WriteAll(int fd, std::string_view text) {
  sigset_t pipeSignal, previous, pending;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;

  bool ok = true;
  std::size_t done = 0;
  while (ok && done < text.size()) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR) continue;
    ok = written > 0;
    if (ok) done += static_cast<std::size_t>(written);
  }
  if (!ok && errno == EPIPE && !alreadyPending) {
    const timespec noWait{};
    while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return ok;
}

}  // namespace

bool EngineProcess::Send(std::string_view text) {
  if (input_ < 0) return false;
  std::string line(text);
  line += '\n';
  if (WriteAll(input_, line)) return true;
  CloseInput();
  return false;
}

EngineProcess::ReadStatus EngineProcess::ReadLine(std::string& line, Clock::time_point deadline) {
  for (;;) {
    const std::size_t end = buffer_.find('\n');
    if (end != std::string::npos) {
      line.assign(buffer_, 0, end);
      buffer_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return ReadStatus::Line;
    }
    if (outputClosed_ || output_ < 0) {
      if (buffer_.empty()) return ReadStatus::Closed;
      line.swap(buffer_);
      buffer_.clear();
      return ReadStatus::Line;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return ReadStatus::Timeout;
    pollfd fd{output_, POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left > 1'000'000 ? 1'000'000 : left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;  // the deadline is checked above
    char chunk[4096];
    const ssize_t got = ready < 0 ? -1 : read(output_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      outputClosed_ = true;
      CloseOutput();
      continue;
    }
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
}

void EngineProcess::Quit(std::chrono::milliseconds grace) {
  if (pid_ <= 0) return;
  Send("quit");
  CloseInput();
  if (!Reap(Clock::now() + grace)) Kill();
  CloseOutput();
}

void EngineProcess::Kill() {
  if (pid_ > 0) {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  CloseInput();
  CloseOutput();
}

void EngineProcess::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

void EngineProcess::CloseOutput() {
  if (output_ >= 0) close(output_);
  output_ = -1;
}

bool EngineProcess::Reap(Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_ || (done < 0 && errno != EINTR)) {
      pid_ = -1;
      return true;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}
