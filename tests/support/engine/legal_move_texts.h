#pragma once

#include <set>
#include <string>

#include "board/move_generation.h"
#include "board/move_list.h"
#include "board/position.h"

// The coordinate texts of a position's legal moves, for tests that check that an
// answer is one of them.
inline std::set<std::string> LegalMoveTexts(const Position& position) {
  MoveList moves;
  LegalMoves(position, moves);
  std::set<std::string> texts;
  for (const Move move : moves) {
    std::string text;
    move.Print(text);
    texts.insert(text);
  }
  return texts;
}
