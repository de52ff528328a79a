/*
 * Runs a child program with its standard input and output on two pipes, and bounds reads and waits
 * by a deadline. The constructor either sets id_ and the parent's two pipe ends, or leaves them
 * untouched and puts the reason in startError_; the other methods test those values first. Output
 * collects in buffer_ through Fill. Once WaitForExit has reaped the child, reaped_ keeps the
 * destructor from signalling a process id the system may have given to another process.
 */
#include "support/child_process.h"
#include "support/process_wait_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Never negative, because poll takes a negative timeout as "wait for ever"; a deadline already
// past gives 0, a single look.
int RemainingMs(ChildProcess::Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ChildProcess::Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const StartGate& gate) {
  // A child that has gone must fail the test, not kill it through SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  int input[2] = {-1, -1};
  int output[2] = {-1, -1};
  std::optional<StartFailure> failure =
      MakeForStart(gate, "pipe2", [&] { return pipe2(input, O_CLOEXEC) == 0 ? 0 : errno; });
  // Skipped when the first pipe failed. Ends never opened stay -1, which is how the clean-up below
  // knows what to close.
  if (!failure) failure = MakeForStart(gate, "pipe2", [&] { return pipe2(output, O_CLOEXEC) == 0 ? 0 : errno; });
  pid_t pid = -1;
  if (!failure) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies on descriptors 0 and 1 survive the exec, while the O_CLOEXEC originals close. A
    // child left holding the write end of its own input would never see that input end.
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change or go away before
    // posix_spawn returns.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    // posix_spawn returns its error code instead of setting errno, so the result is passed on as
    // it is.
    failure = MakeForStart(gate, "posix_spawn",
                           [&] { return posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ); });
    posix_spawn_file_actions_destroy(&actions);
  }
  // The parent lets go of the child's ends whether or not it started, and of its own
  // ends too when it did not.
  for (const int end : {input[0], output[1]})
    if (end >= 0) close(end);
  if (failure) {
    for (const int end : {input[1], output[0]})
      if (end >= 0) close(end);
    startError_ = StartFailureText(program, *failure);
    return;
  }
  id_ = pid;
  toChild_ = input[1];
  fromChild_ = output[0];
}

ChildProcess::~ChildProcess() {
  CloseInput();
  if (id_ > 0 && !reaped_) {
    // A killed child ends at once; waiting for it leaves no zombie behind.
    kill(static_cast<pid_t>(id_), SIGKILL);
    waitpid(static_cast<pid_t>(id_), &status_, 0);
  }
  if (fromChild_ >= 0) close(static_cast<int>(fromChild_));
}

void ChildProcess::SendRaw(std::string_view text) {
  // A pipe may take only part of the text, so the rest is sent in further rounds.
  while (toChild_ >= 0 && !text.empty()) {
    const ssize_t written = write(static_cast<int>(toChild_), text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // the child has closed its input; the reads will tell
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void ChildProcess::CloseInput() {
  if (toChild_ >= 0) close(static_cast<int>(toChild_));
  // Makes a second call harmless: the destructor calls this again after a test has closed the
  // input.
  toChild_ = -1;
}

// True means that buffer_ holds a full line or that the output has ended, perhaps with an
// unfinished line left; false means that the deadline passed or poll failed.
bool ChildProcess::Fill(Clock::time_point deadline) {
  while (buffer_.find('\n') == std::string::npos && !outputEnded_) {
    if (fromChild_ < 0) {
      outputEnded_ = true;
      break;
    }
    pollfd request{static_cast<int>(fromChild_), POLLIN, 0};
    const int ready = poll(&request, 1, RemainingMs(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char chunk[4096];
    const ssize_t got = read(static_cast<int>(fromChild_), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      outputEnded_ = true;
      break;
    }
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
  if (id_ <= 0) return std::nullopt;
  if (!reaped_ && !ReapBefore(static_cast<pid_t>(id_), Clock::now() + timeout, status_)) return std::nullopt;
  // status_ is kept, so later calls answer from it without waiting again. A child ended by a
  // signal counts as reaped too, but gives no exit status.
  reaped_ = true;
  if (!WIFEXITED(status_)) return std::nullopt;
  return WEXITSTATUS(status_);
}

int ChildProcess::ThreadCount() const {
  const std::string path = "/proc/" + std::to_string(id_) + "/task";
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return -1;
  int count = 0;
  // Each thread has one entry named by its number; the test on the dot leaves out "." and "..".
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  closedir(dir);
  return count;
}

long long ChildProcess::CpuMs() const {
  std::ifstream stat("/proc/" + std::to_string(id_) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t name = text.rfind(')');  // the command name may hold blanks
  if (name == std::string::npos) return -1;
  std::istringstream rest(text.substr(name + 1));
  std::vector<std::string> fields;
  for (std::string field; rest >> field;) fields.push_back(field);
  // The fields after the name start with the state, the third of the whole line, so indexes 11 and
  // 12 are its fields 14 and 15. At 100 ticks a second, 30 + 20 ticks give 500 ms.
  if (fields.size() < 13) return -1;
  const long long ticks = std::stoll(fields[11]) + std::stoll(fields[12]);  // utime and stime
  return ticks * 1000 / sysconf(_SC_CLK_TCK);
}
