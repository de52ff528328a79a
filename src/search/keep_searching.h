#pragma once

#include <atomic>

// Lets searches run. Raised by each search driver as it starts, cleared by
// "stop" and by a completed stop vote; every search thread reads it at its
// clock tests. Loads and stores are sequentially consistent.
extern std::atomic<bool> KeepSearching;
