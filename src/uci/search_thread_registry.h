#pragma once

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "search/search_control.h"

// The threads that "go" starts, one per search, each kept with the search's control until
// it has been joined, so that no joinable thread is ever destroyed and the program can stop
// every search and wait for all of them.
class SearchThreadRegistry {
 public:
  // A driver runs one search under the control it is given: it signals its start there once
  // it has copied the position it was given, ends once the control is stopped (or sooner by
  // itself), and writes its own "bestmove".
  using Driver = std::function<void(SearchControl& control)>;

  SearchThreadRegistry() = default;
  SearchThreadRegistry(const SearchThreadRegistry&) = delete;
  SearchThreadRegistry& operator=(const SearchThreadRegistry&) = delete;
  // Stops and joins whatever still runs.
  ~SearchThreadRegistry();

  // Runs the driver on a thread of its own under a control of its own, which holds the
  // search's answer until it is stopped when holdBestMove is set. Returns once the driver
  // has signalled its start (or has ended without doing so); false, with nothing started,
  // when no thread could be had.
  bool Start(bool holdBestMove, Driver driver);

  // Stops every search started so far; a held answer is let go.
  void StopAll();

  // StopAll, then waits until every started thread has ended.
  void StopAndWaitAll();

  bool Empty() const { return threads_.empty(); }

 private:
  struct SearchThread {
    std::thread thread;
    std::unique_ptr<SearchControl> control;  // on the heap: the thread keeps its address
  };

  std::vector<SearchThread> threads_;
};
