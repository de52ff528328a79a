#pragma once

#include "board/position.h"

// How a game stands by the rules of chess alone (no adjudication).
enum class GameOutcome { Ongoing, Checkmate, Stalemate, ThreefoldRepetition, FiftyMoveRule, InsufficientMaterial };

// Decided by the rules alone for the side to move; the position's key history holds the game's earlier positions.
// Checkmate and stalemate come first (a mate on the hundredth half-move still wins), then dead material, the
// fifty-move rule and threefold repetition.
GameOutcome OutcomeByRules(const Position& position);

// Neither side can ever mate: K v K, K+N v K, and kings with bishops only, all on squares of one colour.
bool IsInsufficientMaterial(const Position& position);

// The current position has occurred at least twice before since the last capture or pawn move.
bool IsThreefoldRepetition(const Position& position);

// The text of an outcome, for messages ("checkmate", "threefold repetition", ...).
const char* OutcomeName(GameOutcome outcome);
