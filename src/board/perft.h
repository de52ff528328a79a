#pragma once

#include <cstdint>

#include "board/position.h"

// Number of move paths of the given length; every counted move is made and taken back.
std::uint64_t Perft(unsigned depth, Position& position);

// Writes "<move>: <count>" for every legal move in generation order, then the total, the
// time taken and the speed.
void PerftDivide(unsigned depth, Position& position);
