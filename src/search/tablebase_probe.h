#pragma once

#include "board/position.h"
#include "search/search_data.h"
#include "search/thread_shared_data.h"

// The endgame-table step of a node, right after its draw rules: true when the
// tables decide the node, with the result in `result` (at the root with the
// move to play). Tables are not probed yet, so no node is decided here.
inline bool ProbeTablebases(Position& /*position*/, unsigned /*distanceFromRoot*/, int /*colour*/,
                            SearchData& /*locals*/, ThreadSharedData& /*sharedData*/, SearchResult& /*result*/) {
  return false;
}
