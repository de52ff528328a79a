#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/move.h"
#include "board/move_list.h"
#include "board/position.h"

// The start-up tables (Zobrist keys, bit tables) are filled once for the whole test run
// by a global test environment (board_setup.cpp).

Position FromFen(std::string_view fen);

std::string MoveText(Move move);
std::vector<std::string> MoveTexts(const MoveList& moves);

unsigned Sq(std::string_view name);  // "e4" -> 28
