#pragma once

#include <array>

#include "board/move.h"
#include "board/position.h"
#include "search/search_data.h"
#include "search/thread_shared_data.h"

// Futility margins by remaining depth 0 to 4.
inline constexpr std::array<int, 5> FutilityMargins = {100, 150, 250, 400, 600};

// The main search's node: principal-variation alpha-beta with draw rules, the
// transposition table, null move, mate-distance pruning, futility pruning,
// late-move reductions and the check extension in PV nodes.
SearchResult NegaScout(Position& position, unsigned initialDepth, int depthRemaining, int alpha, int beta, int colour,
                       unsigned distanceFromRoot, bool allowedNull, SearchData& locals, ThreadSharedData& sharedData);

// Neither side can mate: no pawn, rook or queen, and at most one minor piece.
bool DeadPosition(const Position& position);

// A repetition: the key occurred twice before, or once and we are at least
// three plies from the root.
bool CheckForRep(const Position& position, unsigned distanceFromRoot);

// Only kings and pawns are left.
bool IsEndGame(const Position& position);

// Whether a stored move word can be made on the position: it must be a legal
// move of it. Mixed or colliding table entries give words that are not.
bool HashMoveIsValid(const Position& position, Move move);

// The late-move reduction of the move at index n.
int Reduction(int depthRemaining, int n, bool isPV);
