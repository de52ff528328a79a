#include "uci/search_thread_registry.h"

#include <exception>
#include <utility>

SearchThreadRegistry::~SearchThreadRegistry() { StopAndWaitAll(); }

bool SearchThreadRegistry::Start(bool holdBestMove, Driver driver) {
  SearchControl* control = nullptr;
  try {
    auto owned = std::make_unique<SearchControl>(holdBestMove);
    control = owned.get();
    // Room for the handle first: once the thread runs, keeping its handle must not fail.
    threads_.reserve(threads_.size() + 1);
    std::thread thread([control, driver = std::move(driver)] {
      driver(*control);
      control->SignalStarted();  // a driver that ended without its signal must not keep "go" waiting
    });
    threads_.push_back(SearchThread{std::move(thread), std::move(owned)});
  } catch (const std::exception&) {
    return false;  // no thread (std::system_error) or no memory for its bookkeeping
  }
  control->WaitForStart();
  return true;
}

void SearchThreadRegistry::StopAll() {
  for (SearchThread& search : threads_) search.control->Stop();
}

void SearchThreadRegistry::StopAndWaitAll() {
  StopAll();
  for (SearchThread& search : threads_) search.thread.join();
  threads_.clear();
}
