#pragma once

#include "board/position.h"
#include "search/search_data.h"
#include "search/thread_shared_data.h"

// Resolves captures and promotions at the leaves of the main search, with a
// stand-pat score, static exchange pruning and a delta margin.
SearchResult Quiescence(Position& position, unsigned initialDepth, int alpha, int beta, int colour,
                        unsigned distanceFromRoot, int depthRemaining, SearchData& locals,
                        ThreadSharedData& sharedData);
