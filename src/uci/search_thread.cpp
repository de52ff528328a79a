#include "uci/search_thread.h"

#include <exception>
#include <utility>

SearchThread::~SearchThread() { StopAndWait(); }

bool SearchThread::Start(bool holdBestMove, Driver driver) {
  StopAndWait();
  if (mayStart_ && !mayStart_()) return false;
  SearchControl& control = control_.emplace(holdBestMove);
  try {
    thread_ = std::thread([&control, driver = std::move(driver)] {
      driver(control);
      control.SignalStarted();  // a driver that ended without its signal must not keep "go" waiting
    });
  } catch (const std::exception&) {
    control_.reset();
    return false;  // no thread (std::system_error) or no memory for the driver's copy
  }
  control.WaitForStart();
  return true;
}

void SearchThread::RunHere(bool holdBestMove, const Driver& driver) {
  StopAndWait();
  driver(control_.emplace(holdBestMove));
}

void SearchThread::Stop() {
  if (control_) control_->Stop();
}

void SearchThread::StopAndWait() {
  Stop();
  if (thread_.joinable()) thread_.join();
  control_.reset();
}
