#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "search/search_threads.h"

// The threads that "go" starts, one per search, each kept until it has been joined, so
// that no joinable thread is ever destroyed and the program can wait for all of them.
class SearchThreadRegistry {
 public:
  // A driver: runs a search and calls its start signal once it has raised KeepSearching
  // and copied the position it was given. A driver that must not end before "stop"
  // calls waitForStop, which returns once StopAll or StopAndWaitAll has been called
  // after the driver was started.
  using Driver = std::function<void(const SearchStarted& started, const BeforeBestMove& waitForStop)>;

  SearchThreadRegistry() = default;
  SearchThreadRegistry(const SearchThreadRegistry&) = delete;
  SearchThreadRegistry& operator=(const SearchThreadRegistry&) = delete;
  // Stops and joins whatever still runs.
  ~SearchThreadRegistry();

  // Runs the driver on a thread of its own and returns once it has signalled its start
  // (or has ended without doing so). False, with nothing started, when no thread could
  // be had.
  bool Start(Driver driver);

  // Joins the threads whose searches have ended and forgets them.
  void JoinFinished();

  // Clears KeepSearching and lets every driver waiting for a stop go on.
  void StopAll();

  // StopAll, then waits until every started thread has ended.
  void StopAndWaitAll();

  bool Empty() const { return threads_.empty(); }

 private:
  // What a search thread tells the thread that started it.
  class Progress {
   public:
    void SignalStarted();
    void SignalFinished();
    void SignalStop();
    void WaitForStart();
    void WaitForStop();
    bool Finished();

   private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool finished_ = false;
    bool stopped_ = false;
  };

  struct SearchThread {
    std::thread thread;
    std::unique_ptr<Progress> progress;  // on the heap: the thread keeps its address
  };

  std::vector<SearchThread> threads_;
};
