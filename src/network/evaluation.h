#pragma once

#include <cstdint>

#include "network/eval_cache.h"

class Position;

// The position's score in centipawns from white's view: the network output plus
// 10 for the side to move (in white's view), remembered in the thread's table
// under the position's key before it is bounded to -4000..4000.
std::int32_t EvaluatePositionNet(Position& position, EvalCacheTable& table);
