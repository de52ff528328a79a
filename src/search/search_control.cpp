/*
 * Hands a search's start, stop and answer between threads, with the flags guarded by one mutex and
 * printing done after its release.
 */
#include "search/search_control.h"

#include "search/thread_shared_data.h"

void SearchControl::Stop() {
  keepSearching_.store(false);
  std::optional<Move> held;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    // The swap empties the slot, so a second Stop prints nothing.
    held.swap(heldMove_);
  }
  if (held) PrintBestMove(*held);
}

void SearchControl::SignalStarted() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    started_ = true;
  }
  changed_.notify_all();
}

void SearchControl::WaitForStart() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate catches a signal given before the wait began.
  changed_.wait(lock, [this] { return started_; });
}

void SearchControl::WriteBestMove(Move move) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Taken under the lock, so that the answer is written once: here, or by Stop.
    if (holdBestMove_ && !stopped_) {
      heldMove_ = move;
      return;
    }
  }
  PrintBestMove(move);
}
