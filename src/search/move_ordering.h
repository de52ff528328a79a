#pragma once

#include <vector>

#include "board/move.h"
#include "board/move_list.h"
#include "board/position.h"
#include "search/search_data.h"

// Scores every move of the list (hash move, queen promotions, good captures,
// killers, bad captures, quiet moves by history, under-promotions) and sorts
// it highest first. The sort is stable: equal scores keep the generator's
// order. Refreshes the age of the position's hash entry.
void OrderMoves(MoveList& moves, Position& position, int distanceFromRoot, SearchData& locals);

// seeCapture of a plain capture (kind 4) of a list that OrderMoves has just
// scored: read back from its ordering score, which holds it unless the move
// was scored as the hash move.
int OrderedCaptureGain(Move move, Position& position);

// A quiet move that caused a cut-off enters slot 1, and slot 0 when it does
// so again from slot 1. Captures and promotions change nothing.
void AddKiller(Move move, int distanceFromRoot, std::vector<Killer>& killers);

// depthRemaining² onto a quiet cut-off move's counter, wrapping.
void AddHistory(Move move, int depthRemaining, HistoryTable& history, bool colour);
