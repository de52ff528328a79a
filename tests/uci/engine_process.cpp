/*
 * Starts the child with posix_spawn, its standard input and output tied to two pipes, and turns
 * the output into lines. ReadLine, ReadUntil and ReadToEnd draw on Fill, which appends chunks from
 * the pipe to buffer_; what follows a line stays there for the next read. The constructor reports
 * failure just by leaving pid_ at -1. Once WaitForExit has reaped the child, reaped_ keeps later
 * calls and the destructor from using a process id that is no longer the child's.
 */
#include "uci/engine_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace {

int RemainingMs(EngineProcess::Clock::time_point deadline) {
  // The cast drops fractions, so 0.9 ms left gives 0. A passed deadline must give 0 too, because
  // poll takes a negative timeout as "wait forever".
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - EngineProcess::Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

EngineProcess::EngineProcess(const std::string& program, const std::vector<std::string>& arguments) {
  // A child that has gone must fail the test, not kill it through SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  int input[2];
  int output[2];
  // Without O_CLOEXEC a second engine would inherit the write end of this one's input, and
  // CloseInput would no longer give the first an end of input. The dup2 copies below lose the flag
  // and so survive the exec.
  if (pipe2(input, O_CLOEXEC) != 0) return;
  if (pipe2(output, O_CLOEXEC) != 0) {
    close(input[0]);
    close(input[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);

  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, which must stay unchanged until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Were output[1] left open here, reads would not see the end of output after the child exits.
  close(input[0]);
  close(output[1]);
  if (error != 0) {
    close(input[1]);
    close(output[0]);
    return;
  }
  pid_ = pid;
  toChild_ = input[1];
  fromChild_ = output[0];
}

EngineProcess::~EngineProcess() {
  CloseInput();
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (fromChild_ >= 0) close(fromChild_);
}

void EngineProcess::SendRaw(std::string_view text) {
  while (toChild_ >= 0 && !text.empty()) {
    // A write may take just part of the text; the loop sends the rest.
    const ssize_t written = write(toChild_, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // the child has closed its input; the reads will tell
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void EngineProcess::CloseInput() {
  if (toChild_ >= 0) close(toChild_);
  toChild_ = -1;
}

bool EngineProcess::Fill(Clock::time_point deadline) {
  // A line already buffered counts even after the deadline. True can also mean that the output
  // ended with nothing buffered.
  while (buffer_.find('\n') == std::string::npos && !outputEnded_) {
    if (fromChild_ < 0) {
      outputEnded_ = true;
      break;
    }
    pollfd request{fromChild_, POLLIN, 0};
    const int ready = poll(&request, 1, RemainingMs(deadline));
    // The retry computes the remaining time anew, so signals do not extend the deadline.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char chunk[4096];
    const ssize_t got = read(fromChild_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      outputEnded_ = true;
      break;
    }
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

std::optional<std::string> EngineProcess::ReadLine(std::chrono::milliseconds timeout) {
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
  // With "a\nb" buffered, end is 1: "a" is returned and "b" stays.
  buffer_.erase(0, end + 1);
  return line;
}

std::optional<std::vector<std::string>> EngineProcess::ReadUntil(const std::function<bool(const std::string&)>& last,
                                                                 std::chrono::milliseconds timeout,
                                                                 std::vector<std::string>* seen) {
  const Clock::time_point deadline = Clock::now() + timeout;
  std::vector<std::string> lines;
  while (true) {
    // The lines share one deadline: of 1000 ms, a first line that took 300 leaves 700.
    const auto line = ReadLine(std::chrono::milliseconds(RemainingMs(deadline)));
    if (!line) {
      if (seen) *seen = std::move(lines);
      return std::nullopt;
    }
    lines.push_back(*line);
    if (last(*line)) return lines;
  }
}

std::optional<std::vector<std::string>> EngineProcess::ReadToEnd(std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  std::vector<std::string> lines;
  while (true) {
    if (!Fill(deadline)) return std::nullopt;
    // Fill has just succeeded, so no waiting is needed and an empty result means the end of
    // output, not a timeout.
    const auto line = ReadLine(std::chrono::milliseconds(0));
    if (!line) return lines;
    lines.push_back(*line);
  }
}

std::optional<int> EngineProcess::WaitForExit(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return std::nullopt;
  const Clock::time_point deadline = Clock::now() + timeout;
  while (!reaped_) {
    // WNOHANG gives 0 while the child runs. Asking before the deadline check lets even a zero
    // timeout notice a child that has ended.
    const pid_t done = waitpid(pid_, &status_, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
      break;
    }
    if (done < 0 && errno != EINTR) return std::nullopt;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!WIFEXITED(status_)) return std::nullopt;
  return WEXITSTATUS(status_);
}
