#pragma once

#include <cstdint>

#include "board/move.h"
#include "board/position.h"

// Static exchange evaluation: what a capture wins once both sides have recaptured on the
// square with their least valuable attacker as long as it pays. Works on the boards only
// and leaves them (and the board history) as it found them.

enum GameStages : unsigned { FIRST_STAGE = 0, N_GAME_STAGES = 1 };

constexpr std::int32_t pieceValueVector[N_GAME_STAGES][6] = {{91, 532, 568, 715, 1279, 5000}};

// NO_PIECE (12) counts as a pawn.
constexpr std::int32_t PieceValues(unsigned piece, GameStages stage) { return pieceValueVector[stage][piece % 6]; }

// Capture onto square by colour's least valuable attacker (pawn, knight, bishop, rook,
// queen, king; lowest square first within a type), ignoring pins; the empty move if none.
Move GetSmallestAttackerMove(const Position& position, unsigned square, bool colour);

// Material colour gains by starting an exchange on square, which it may decline (>= 0).
int see(Position& position, unsigned square, bool colour);

// Balance of a plain capture for the side to move after the exchange runs its course.
int seeCapture(Position& position, Move move);
