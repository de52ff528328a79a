#pragma once

#include <string>
#include <string_view>

#include "board/move.h"
#include "board/position.h"

// Standard algebraic notation, as a game record writes it.

// The move's text without the check mark, read from the position before the move (which
// must be legal there): piece letter, the from file or rank (or both) only when another
// piece of the same kind could also go to the target, x for captures (en passant too),
// =Q for promotions, O-O and O-O-O for castling.
std::string SanWithoutCheck(const Position& before, Move move);

// "#" when the side to move is mated, "+" when it is in check, else "".
std::string_view CheckSuffix(const Position& after);

// The whole text of a legal move, check mark included.
std::string MoveToSan(const Position& before, Move move);
