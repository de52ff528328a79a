#pragma once

#include <cstdint>
#include <limits>

#include "board/move.h"
#include "board/position.h"
#include "search/search_control.h"
#include "search/search_data.h"
#include "search/thread_shared_data.h"
#include "search/timer.h"

// A worker's own copy of the root position, on cache lines of its own: the
// copies are written at every move, and neighbours would slow each other.
struct alignas(64) WorkerPosition {
  Position position;
};

// Timed and infinite searches: threadCount workers (at least one) on private
// copies of the position, sharing tTable. Once every copy is taken it signals
// its start through the control, which also stops it and may hold its answer.
// Hands its "bestmove" to the control after every worker has ended and returns
// that move. Times are in milliseconds. Nothing in it waits for the caller
// after the start signal, so it may also run on the caller's own thread.
Move MultithreadedSearch(const Position& position, std::int32_t maxTime, std::int32_t allocatedTime,
                         std::uint32_t threadCount, std::int32_t maxDepth, SearchControl& control);
// The same under a control of its own, which nothing outside stops.
Move MultithreadedSearch(const Position& position, std::int32_t maxTime, std::int32_t allocatedTime,
                         std::uint32_t threadCount, std::int32_t maxDepth = 100);

// A time in milliseconds that no search reaches.
inline constexpr std::int32_t kNoTimeLimit = std::numeric_limits<std::int32_t>::max();

// "go depth": clears tTable, then one search to the depth on the calling
// thread, without a time limit unless one is given (as both its maximum and its
// allocated time). Hands its "bestmove" to the control and returns that move.
Move DepthSearch(const Position& position, std::int32_t depth, SearchControl& control,
                 std::int32_t timeLimit = kNoTimeLimit);
Move DepthSearch(const Position& position, std::int32_t depth);

// One worker's iterative deepening over the caller's own copy of a position
// and a fresh SearchData; both belong to this call while it runs.
void SearchPosition(Position& position, ThreadSharedData& sharedData, std::uint32_t threadID, std::int32_t maxTime,
                    std::int32_t allocatedTime, std::int32_t maxDepth, SearchData& locals);

// One iteration inside an aspiration window around prevScore, whose half-width
// depends on the worker; a failing side is widened fourfold.
SearchResult AspirationWindowSearch(Position& position, int depth, int prevScore, SearchData& locals,
                                    ThreadSharedData& sharedData, std::uint32_t threadID, const Timer& timer);

// Half-width of worker i's aspiration window.
int AspirationHalfWidth(std::uint32_t threadID);
