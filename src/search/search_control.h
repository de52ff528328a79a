#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "board/move.h"

// How the outside reaches one search, and only that one: the search's own stop flag,
// the start signal that tells the caller the search has copied its position, and the
// hold that keeps the answer of a "go infinite" back until that search is stopped.
// Every search has its own; a search reads no other search's flag, so a later search
// can neither revive an earlier one nor be stopped by it.
class SearchControl {
 public:
  // holdBestMove: the search's "bestmove" is written only once Stop has been called,
  // even when the search has ended sooner by itself.
  explicit SearchControl(bool holdBestMove = false) : holdBestMove_(holdBestMove) {}
  SearchControl(const SearchControl&) = delete;
  SearchControl& operator=(const SearchControl&) = delete;

  // Raised from construction; once cleared it stays cleared, since nothing raises it.
  bool KeepSearching() const { return keepSearching_.load(); }

  // Stops the search from outside ("stop", a new "go", "quit" and the like): it ends at
  // its next clock test. An answer held back by now is written here, by the caller.
  void Stop();

  // The completed stop vote of the search's own workers: the search ends, but a held
  // answer still waits for Stop.
  void ClearKeepSearching() { keepSearching_.store(false); }

  // The driver has copied the position: from now on its caller may change it.
  void SignalStarted();
  void WaitForStart();

  // The search's answer, given once it has ended: its "bestmove" line is written at
  // once, or for a held answer by Stop. Nothing waits for the Stop, so a search run on
  // the thread that would call Stop cannot block itself.
  void WriteBestMove(Move move);

 private:
  std::atomic<bool> keepSearching_{true};
  const bool holdBestMove_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false;
  bool stopped_ = false;
  std::optional<Move> heldMove_;
};
