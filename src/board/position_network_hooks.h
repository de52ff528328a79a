#pragma once

#include "board/position.h"

// Called at make (after the key update), null move, unmake of either, and after every
// set-up that rebuilds the position from text.
inline void Position::NetOnMove(Move) {}
inline void Position::NetOnNullMove() {}
inline void Position::NetOnRevert() {}
inline void Position::NetRecalculate() {}
