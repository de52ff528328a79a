#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

// How the outside reaches one search, and only that one: the search's own stop flag,
// the start signal that tells the caller the search has copied its position, and the
// hold that keeps the answer of a "go infinite" back until that search is stopped.
// Every search has its own; a search reads no other search's flag, so a later search
// can neither revive an earlier one nor be stopped by it.
class SearchControl {
 public:
  // holdBestMove: the search writes its "bestmove" only after Stop, even when it has
  // ended sooner by itself.
  explicit SearchControl(bool holdBestMove = false) : holdBestMove_(holdBestMove) {}
  SearchControl(const SearchControl&) = delete;
  SearchControl& operator=(const SearchControl&) = delete;

  // Raised from construction; once cleared it stays cleared, since nothing raises it.
  bool KeepSearching() const { return keepSearching_.load(); }

  // Stops the search from outside ("stop", a new "go", "quit" and the like): it ends at
  // its next clock test, and a held answer is let go.
  void Stop();

  // The completed stop vote of the search's own workers: the search ends, but a held
  // answer still waits for Stop.
  void ClearKeepSearching() { keepSearching_.store(false); }

  // The driver has copied the position: from now on its caller may change it.
  void SignalStarted();
  void WaitForStart();

  // Returns once the search may write its "bestmove": at once, or for a held answer
  // once Stop has been called.
  void HoldBestMove();

 private:
  std::atomic<bool> keepSearching_{true};
  const bool holdBestMove_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false;
  bool stopped_ = false;
};
