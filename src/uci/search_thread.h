#pragma once

#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include "search/search_control.h"

// The one search that "go" runs at a time, on a thread of its own, with the control that
// stops it and may hold its answer. A search ends before the next one starts, so the
// thread is always joined before its handle is reused or dropped, and the program can
// stop the search and wait for it.
class SearchThread {
 public:
  // A driver runs one search under the control it is given: it signals its start there once
  // it has copied the position it was given, ends once the control is stopped (or sooner by
  // itself), and hands its "bestmove" to the control.
  using Driver = std::function<void(SearchControl& control)>;

  // Asked before the thread is started; false refuses it, as a system out of threads
  // would. Tests stand in for the system with one.
  using StartGate = std::function<bool()>;

  SearchThread() = default;
  explicit SearchThread(StartGate mayStart) : mayStart_(std::move(mayStart)) {}
  SearchThread(const SearchThread&) = delete;
  SearchThread& operator=(const SearchThread&) = delete;
  // Stops the search and waits for it; a held answer is written.
  ~SearchThread();

  // Ends the search before it (StopAndWait), then runs the driver on a thread of its own
  // under a fresh control, which holds the answer until Stop when holdBestMove is set.
  // Returns once the driver has signalled its start (or has ended without doing so);
  // false, with nothing running, when no thread could be had.
  bool Start(bool holdBestMove, Driver driver);

  // Ends the search before it, then runs the driver to its end on the calling thread,
  // under a fresh control. A held answer stays with that control until Stop.
  void RunHere(bool holdBestMove, const Driver& driver);

  // Stops the search; a held answer is written.
  void Stop();

  // Stop, then waits until the thread has ended.
  void StopAndWait();

 private:
  StartGate mayStart_;  // none: the system alone decides
  std::thread thread_;
  std::optional<SearchControl> control_;  // the thread keeps its address until joined
};
