#pragma once

#include <cstdint>
#include <utility>

#include "board/position.h"
#include "uci/search_thread.h"

// What the commands of one program run share: the protocol's position, which searches
// only ever copy, the number of search threads that "setoption" sets, and the search
// that "go" started. The search comes last, so that it ends before the position goes.
struct Session {
  Session() = default;
  // For tests that refuse the search thread, as a system out of threads would.
  explicit Session(SearchThread::StartGate mayStartSearch) : search(std::move(mayStartSearch)) {}

  Position position;
  std::int32_t Threads = 1;
  SearchThread search;
};
