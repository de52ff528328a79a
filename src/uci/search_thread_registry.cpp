/*
 * Runs each search on its own thread and pairs that thread with a Progress, whose mutex guards the
 * started, finished and stopped flags. Start blocks until the driver signals, while a driver may
 * block until StopAll. The thread list itself has no lock, so the registry's methods must not be
 * called from two threads at once.
 */
#include "uci/search_thread_registry.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "search/keep_searching.h"

void SearchThreadRegistry::Progress::SignalStarted() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    started_ = true;
  }
  // Waits for the start and for the stop share this condition variable, so all waiters are woken
  // and each checks its own flag.
  changed_.notify_all();
}

void SearchThreadRegistry::Progress::SignalFinished() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    started_ = true;  // a driver that ended without its signal must not keep "go" waiting
    finished_ = true;
  }
  changed_.notify_all();
}

void SearchThreadRegistry::Progress::SignalStop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

void SearchThreadRegistry::Progress::WaitForStart() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The flag is tested before sleeping, so a signal sent before this call is not lost, and a
  // spurious wakeup just waits again.
  changed_.wait(lock, [this] { return started_; });
}

void SearchThreadRegistry::Progress::WaitForStop() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return stopped_; });
}

bool SearchThreadRegistry::Progress::Finished() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return finished_;
}

SearchThreadRegistry::~SearchThreadRegistry() { StopAndWaitAll(); }

bool SearchThreadRegistry::Start(Driver driver) {
  Progress* progress = nullptr;
  try {
    auto owned = std::make_unique<Progress>();
    // The thread needs the plain address because ownership moves into threads_ below, possibly
    // while the driver already runs; moving the unique_ptr leaves the object where it is.
    progress = owned.get();
    // Room for the handle first: once the thread runs, keeping its handle must not fail.
    threads_.reserve(threads_.size() + 1);
    std::thread thread([progress, driver = std::move(driver)] {
      driver([progress] { progress->SignalStarted(); }, [progress] { progress->WaitForStop(); });
      progress->SignalFinished();
    });
    // Were this to throw, the joinable thread would be destroyed and std::terminate called, hence
    // the reserve above.
    threads_.push_back(SearchThread{std::move(thread), std::move(owned)});
  } catch (const std::exception&) {
    return false;  // no thread (std::system_error) or no memory for its bookkeeping
  }
  progress->WaitForStart();
  return true;
}

void SearchThreadRegistry::JoinFinished() {
  for (SearchThread& search : threads_)
    if (search.progress->Finished()) search.thread.join();
  // Joining made those threads no longer joinable, which marks their entries for removal.
  std::erase_if(threads_, [](const SearchThread& search) { return !search.thread.joinable(); });
}

void SearchThreadRegistry::StopAll() {
  // The flag ends searches still running; the signals release drivers that wait for a stop after
  // their search.
  KeepSearching = false;
  for (SearchThread& search : threads_) search.progress->SignalStop();
}

void SearchThreadRegistry::StopAndWaitAll() {
  StopAll();
  for (SearchThread& search : threads_) search.thread.join();
  threads_.clear();
}
