#pragma once

#include "board/bitboard.h"
#include "board/move.h"
#include "board/position.h"
#include "search/search_data.h"
#include "search/thread_shared_data.h"
#include "tablebase/tablebase.h"

// Interior probe: WDL + 2 from the side to move's view, or TB_PROBE_FAILED.
// The fifty-move counter passed is 0.
unsigned ProbeTBSearch(const Position& position);

// Root probe: the packed root result (value and move to play), or TB_PROBE_FAILED.
unsigned ProbeTBRoot(const Position& position);

// Search scores of a probe's WDL + 2 (for the root, of bits 0-3 of the packed
// result). A win lies within 4600..5400 and a loss within -5400..-4600 for a
// static score within +-4000: never a mate score.
int UseSearchTBScore(unsigned result, int staticScore);
int UseRootTBScore(unsigned result, int staticScore);

// The move of a packed root result as a move word (from | to * 64 | kind * 4096,
// the kind naming only a promotion); the empty move when the result has none.
// Only printed, never made on a board.
Move TBRootMove(unsigned result);

// Whether the registered tables may answer the position: few enough pieces and
// no castling right left. With no tables registered TB_LARGEST is 0 and nothing passes.
inline bool TablebaseMayProbe(const Position& position) {
  if (GetBitCount(position.GetAllPieces()) > TB_LARGEST) return false;
  return !(position.WhiteKingCastle || position.WhiteQueenCastle || position.BlackKingCastle ||
           position.BlackQueenCastle);
}

// Probes a position that passed the gates, counts the hit and fills `result`;
// false when the probe fails.
bool ProbeTablebasesUnchecked(Position& position, unsigned distanceFromRoot, int colour, SearchData& locals,
                              ThreadSharedData& sharedData, SearchResult& result);

// The endgame-table step of a node, right after its draw rules: true when the
// tables decide the node, with the result in `result` (at the root with the
// move to play). The gates stay inline: they run at every node.
inline bool ProbeTablebases(Position& position, unsigned distanceFromRoot, int colour, SearchData& locals,
                            ThreadSharedData& sharedData, SearchResult& result) {
  if (!TablebaseMayProbe(position)) return false;
  return ProbeTablebasesUnchecked(position, distanceFromRoot, colour, locals, sharedData, result);
}
