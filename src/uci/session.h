#pragma once

#include <cstdint>

#include "board/position.h"
#include "uci/search_thread_registry.h"

// What the commands of one program run share: the protocol's position, which searches
// only ever copy, the number of search threads that "setoption" sets, and the searches
// that "go" started. The searches come last, so that they end before the position goes.
struct Session {
  Position position;
  std::int32_t Threads = 1;
  SearchThreadRegistry searches;
};
