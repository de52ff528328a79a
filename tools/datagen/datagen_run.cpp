/*
 * Plays self-play games in forked worker processes and gathers their text output into one file.
 * Each worker draws game indices from a counter in shared memory and sends a game's data lines
 * plus a closing marker line down its own pipe. The parent polls the read ends, collects a
 * worker's lines until the marker arrives and then writes the game, so games from different
 * workers do not mix. The counter and a worker's pipe must exist before its fork; afterwards the
 * parent reaps the workers, restores the signal handlers and prints the totals.
 */
#include "tools/datagen/datagen_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "search/transposition_table.h"
#include "tools/datagen/self_play.h"

namespace {

// The signal that asked the parent to stop, 0 while none did. Signal handlers can only reach a global.
volatile std::sig_atomic_t stopSignal = 0;

// Only stores the number, which is allowed inside a handler; the loops of RunDatagen test it and
// do the actual stopping.
extern "C" void OnStopSignal(int signal) { stopSignal = signal; }

// A worker's report of one game ends with this line: "#end <plies> <searches> <nodes>". Data lines begin with
// a FEN, never with '#'.
constexpr std::string_view kEndMarker = "#end ";
// Sent in place of data lines and end marker when a game's opening cannot be played: "#broken
// <game index>".
constexpr std::string_view kBrokenMarker = "#broken ";

// A write may take only part of the data, so the rest is offered again until nothing is left. On
// false, errno still holds the cause for the caller's message.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void Report(const std::string& line) {
  const std::string text = line + '\n';
  (void)WriteAll(STDERR_FILENO, text);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A worker's loop: takes the next game index from the shared counter until none is left. Never returns.
[[noreturn]] void WorkerMain(int out, std::atomic<std::uint64_t>& nextGame, const DatagenOptions& options,
                             const std::vector<std::string>& openings) {
  // Sized after the fork, so the setting applies to this process alone. Failures leave through
  // _exit, which skips the exit handlers and stdio buffers copied from the parent.
  if (!tTable.SetSize(options.hashMb)) _exit(1);
  const SelfPlaySettings settings{options.depth, options.randomPlies, options.seed};
  std::string block;
  while (true) {
    // fetch_add gives each index to one worker only. The counter runs past options.games, because
    // each worker that finishes draws one index too many.
    const std::uint64_t game = nextGame.fetch_add(1);
    if (game >= options.games) break;
    // The opening follows from the game index, not from the worker: with 3 openings, game 7 starts
    // from openings[1].
    const GameRecord record = PlayGame(openings[game % openings.size()], game, settings);
    block.clear();
    if (record.end == GameEnd::Broken) {
      block.append(kBrokenMarker);
      block += std::to_string(game);
    } else {
      for (const TrainingLine& line : record.lines) {
        block += FormatTrainingLine(line);
        block += '\n';
      }
      block.append(kEndMarker);
      block += std::to_string(record.plies) + ' ' + std::to_string(record.searches) + ' ' +
               std::to_string(record.nodes);
    }
    block += '\n';
    if (!WriteAll(out, block)) _exit(1);
  }
  close(out);
  _exit(0);
}

// Entries stay in the parent's list after their pipe is closed, because the pid is still needed
// for waitpid.
struct Worker {
  pid_t pid = -1;
  int fd = -1;            // read end of its pipe; -1 once closed
  std::string received;   // bytes after the last whole line
  std::string game;       // the lines of the game it is playing
};

struct Totals {
  std::uint64_t games = 0;
  std::uint64_t broken = 0;
  std::uint64_t positions = 0;
  std::uint64_t plies = 0;
  std::uint64_t searches = 0;
  std::uint64_t nodes = 0;
};

// Reads count numbers separated by spaces, so "84 80 5000" gives 84, 80 and 5000. At the first
// missing number it returns false and leaves the remaining values as they were; TakeLines starts
// them at 0.
bool ReadNumbers(std::string_view text, std::uint64_t* values, int count) {
  for (int k = 0; k < count; ++k) {
    std::uint64_t value = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + static_cast<unsigned>(text[i++] - '0');
    if (i == start) return false;
    values[k] = value;
    text.remove_prefix(i);
  }
  return true;
}

// Takes the worker's whole lines: a game's lines wait until its end line, then go to the file in one write.
bool TakeLines(Worker& worker, int out, Totals& totals) {
  // The line views point into received, so it is left alone during the loop and cut once at the
  // end. From "a\nb\nc" two lines are taken and "c" waits for the next read.
  std::size_t begin = 0;
  while (true) {
    const std::size_t end = worker.received.find('\n', begin);
    if (end == std::string::npos) break;
    const std::string_view line(worker.received.data() + begin, end - begin);
    if (line.starts_with(kEndMarker)) {
      std::uint64_t numbers[3] = {};
      ReadNumbers(line.substr(kEndMarker.size()), numbers, 3);
      if (!WriteAll(out, worker.game)) return false;
      ++totals.games;
      totals.plies += numbers[0];
      totals.searches += numbers[1];
      totals.nodes += numbers[2];
      worker.game.clear();
    } else if (line.starts_with(kBrokenMarker)) {
      ++totals.broken;
      Report("datagen: the opening of game " + std::string(line.substr(kBrokenMarker.size())) +
             " cannot be played; skipped");
      worker.game.clear();
    } else {
      worker.game.append(line);
      worker.game += '\n';
      ++totals.positions;
    }
    begin = end + 1;
  }
  worker.received.erase(0, begin);
  return true;
}

std::string Figures(const Totals& totals, double seconds) {
  // The lower bound keeps the division finite when hardly any time has passed.
  const double s = seconds > 0.001 ? seconds : 0.001;
  char text[256];
  std::snprintf(text, sizeof text, "%llu games, %llu positions, %.0f positions/s",
                static_cast<unsigned long long>(totals.games), static_cast<unsigned long long>(totals.positions),
                static_cast<double>(totals.positions) / s);
  return text;
}

}  // namespace

int RunDatagen(const DatagenOptions& options, const std::vector<std::string>& openings) {
  if (openings.empty()) {
    Report("datagen: no openings");
    return 1;
  }
  const int out = open(options.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    Report("datagen: cannot write " + options.out + ": " + std::strerror(errno));
    return 1;
  }

  // The next game to play, shared by all workers so that none waits while games are left.
  void* shared = mmap(nullptr, sizeof(std::atomic<std::uint64_t>), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    Report(std::string("datagen: no shared memory: ") + std::strerror(errno));
    close(out);
    return 1;
  }
  // An atomic that needed a lock might keep it in memory private to each process, and the workers
  // would then not exclude one another. The counter itself lies in a MAP_SHARED mapping, which
  // stays common across fork.
  static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
  auto* nextGame = new (shared) std::atomic<std::uint64_t>(0);

  // Stop signals are caught from here on; a worker goes back to the default action.
  struct sigaction stop {};
  // The flags stay zero, without SA_RESTART, so a blocking call interrupted by a signal returns
  // EINTR; the callers handle that case themselves.
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  struct sigaction oldInt {}, oldTerm {};
  stopSignal = 0;
  sigaction(SIGINT, &stop, &oldInt);
  sigaction(SIGTERM, &stop, &oldTerm);

  // More workers than games would have nothing to do: 3 games with 8 workers start 3 processes.
  const std::uint64_t workerCount = options.workers < options.games ? options.workers : options.games;
  const pid_t parent = getpid();
  std::vector<Worker> workers;
  workers.reserve(workerCount);
  int status = 0;
  for (std::uint64_t w = 0; w < workerCount && stopSignal == 0; ++w) {
    int ends[2];
    if (pipe(ends) != 0) {
      Report(std::string("datagen: no pipe: ") + std::strerror(errno));
      status = 1;
      break;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      Report(std::string("datagen: cannot start a worker: ") + std::strerror(errno));
      close(ends[0]);
      close(ends[1]);
      status = 1;
      break;
    }
    if (pid == 0) {
      signal(SIGINT, SIG_DFL);
      signal(SIGTERM, SIG_DFL);
#if defined(__linux__)
      // The kernel sends SIGTERM when the parent dies, but only for a death after this call. The
      // getppid test covers a parent that died between fork and here.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(1);
#endif
      (void)parent;
      close(ends[0]);
      close(out);
      // These are the read ends of workers started earlier, inherited through fork. Kept open,
      // they would hide the parent's death from those writers, whose writes fail only once no
      // reader is left.
      for (const Worker& other : workers) close(other.fd);
      WorkerMain(ends[1], *nextGame, options, openings);
    }
    // Must come before the next fork. A write end still open here or inherited by a later worker
    // would keep read from reporting the end of this worker's output.
    close(ends[1]);
    Worker worker;
    worker.pid = pid;
    worker.fd = ends[0];
    workers.push_back(std::move(worker));
  }

  const auto start = std::chrono::steady_clock::now();
  auto lastReport = start;
  Totals totals;
  std::vector<pollfd> polled;
  std::vector<std::size_t> polledWorker;
  char buffer[1 << 16];
  while (status == 0 && stopSignal == 0) {
    // Closed pipes are left out, so positions in polled and workers differ and polledWorker maps
    // back: with worker 0 closed, polled[0] belongs to worker 1.
    polled.clear();
    polledWorker.clear();
    for (std::size_t i = 0; i < workers.size(); ++i) {
      if (workers[i].fd < 0) continue;
      polled.push_back({workers[i].fd, POLLIN, 0});
      polledWorker.push_back(i);
    }
    if (polled.empty()) break;
    // The timeout of 250 ms bounds the delay when a stop signal lands just before poll, and keeps
    // the progress report going while no data arrives.
    const int ready = poll(polled.data(), polled.size(), 250);
    if (ready < 0 && errno != EINTR) {
      Report(std::string("datagen: poll failed: ") + std::strerror(errno));
      status = 1;
      break;
    }
    // After a timeout or an interrupted poll, ready is not positive and revents is not looked at.
    for (std::size_t k = 0; ready > 0 && k < polled.size(); ++k) {
      // Any event leads to a read, including a hang-up without data, where read returns 0 and the
      // pipe is closed below.
      if (polled[k].revents == 0) continue;
      Worker& worker = workers[polledWorker[k]];
      const ssize_t got = read(worker.fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        // The worker is done (or gone): whatever it had not finished is dropped.
        close(worker.fd);
        worker.fd = -1;
        continue;
      }
      worker.received.append(buffer, static_cast<std::size_t>(got));
      if (!TakeLines(worker, out, totals)) {
        Report("datagen: cannot write " + options.out + ": " + std::strerror(errno));
        status = 1;
        // Leaves only the inner loop; the status set above ends the outer one.
        break;
      }
    }
    if (SecondsSince(lastReport) >= 2.0) {
      lastReport = std::chrono::steady_clock::now();
      Report("datagen: " + Figures(totals, SecondsSince(start)) + " (of " + std::to_string(options.games) +
             " games)");
    }
  }

  // Covers a failed start or write as well as a signal. Workers killed below for that reason are
  // not counted as failed.
  const bool stopped = stopSignal != 0 || status != 0;
  int failed = 0;
  for (Worker& worker : workers) {
    if (stopped) kill(worker.pid, SIGTERM);
    if (worker.fd >= 0) close(worker.fd);
    int wstatus = 0;
    while (waitpid(worker.pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (!stopped && !(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0)) ++failed;
  }
  close(out);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  munmap(shared, sizeof(std::atomic<std::uint64_t>));

  const double seconds = SecondsSince(start);
  const double games = totals.games > 0 ? static_cast<double>(totals.games) : 1.0;
  char figures[256];
  const double nodesPerSecond = static_cast<double>(totals.nodes) / (seconds > 0.001 ? seconds : 0.001);
  std::snprintf(figures, sizeof figures,
                " in %.1f s; per game %.1f plies, %.1f searches, %.0f nodes; %.2f M nodes/s (%.2f M per worker)",
                seconds, static_cast<double>(totals.plies) / games, static_cast<double>(totals.searches) / games,
                static_cast<double>(totals.nodes) / games, nodesPerSecond / 1e6,
                nodesPerSecond / 1e6 / static_cast<double>(workers.empty() ? 1 : workers.size()));
  const char* how = stopSignal != 0 ? "datagen stopped: " : "datagen finished: ";
  Report(how + Figures(totals, seconds) + figures + ", written to " + options.out);
  if (failed > 0) {
    Report("datagen: " + std::to_string(failed) + " worker(s) failed");
    status = 1;
  }
  // The signal takes precedence over a failure status: SIGINT (2) gives 130 and SIGTERM (15) gives
  // 143.
  if (stopSignal != 0) return 128 + stopSignal;
  return status;
}
