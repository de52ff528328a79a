#include "search/search_control.h"

void SearchControl::Stop() {
  keepSearching_.store(false);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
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
  changed_.wait(lock, [this] { return started_; });
}

void SearchControl::HoldBestMove() {
  if (!holdBestMove_) return;
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return stopped_; });
}
