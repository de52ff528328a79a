#pragma once

#include <optional>
#include <string_view>

#include "board/move.h"
#include "board/position.h"

// The legal move that an engine's coordinate text names (e2e4, e7e8q; the promotion letter
// may be upper case). Nothing when the text is malformed (wrong length, a bad square, a
// letter that is no promotion piece, words after it) or names no legal move.
std::optional<Move> FindUciMove(const Position& position, std::string_view text);
