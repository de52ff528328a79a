#pragma once

#include <cstdint>

#include "board/move.h"
#include "board/piece_boards.h"
#include "board/position.h"

// Attack questions on the current boards. The colour names the side whose safety is
// asked about; the attackers are the other colour's pieces. Sliders are blocked by any
// piece, the king of the side asked about included; the piece on the square itself
// plays no part.

// Squares of all enemy pieces that attack square.
std::uint64_t GetThreats(const BitBoardData& boards, unsigned square, bool colour);
bool IsSquareThreatened(const BitBoardData& boards, unsigned square, bool colour);

bool IsInCheck(const Position& position);
bool IsInCheck(const Position& position, bool colour);

// True when the move would leave the mover's king attacked. Only the moved piece's
// squares (and the pawn taken en passant) matter: no promotion or rook move is made.
bool MovePutsSelfInCheck(const Position& position, Move move);
inline bool MoveIsLegal(const Position& position, Move move) { return !MovePutsSelfInCheck(position, move); }

// A superset of the side to move's pieces whose moves might expose their king, plus the
// king's own square; every square when the side to move is in check.
std::uint64_t PinnedMask(const Position& position);
