#pragma once

#include <cstdint>
#include <string>

#include "board/position.h"

// The six FEN fields of a position. The engine counts its move counter in plies, so the full-move number is
// given by the caller.
std::string FenText(const Position& position, std::int32_t fullMoveNumber);
