#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "board/bitboard.h"
#include "board/move_generation.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "search/transposition_table.h"
#include "support/engine/legal_move_texts.h"
#include "support/info_line.h"

// The start-up order of the program: tables first, then the 1 MB hash table.
inline void InitEngineTables() {
  static std::once_flag once;
  std::call_once(once, [] {
    ZobristInit();
    BBInit();
  });
  tTable.SetSize(1);
}

inline Position PositionFromFen(std::string_view fen) {
  InitEngineTables();
  Position position;
  EXPECT_TRUE(position.InitialiseFromFen(fen)) << fen;
  return position;
}

// Roots that are drawn before any move, and yet have legal moves: the fifty-move count
// reached or passed, a third repetition, and a lone minor piece against a lone king.
struct DrawnRoot {
  const char* name;
  const char* fen;
  std::vector<const char*> moves;  // played from the FEN as move text
};

inline const std::vector<DrawnRoot>& DrawnRoots() {
  static const std::vector<DrawnRoot> roots = {
      {"fifty-move count 100", "8/8/8/8/8/2k5/8/KR6 w - - 100 80", {}},
      {"fifty-move count 150", "8/8/8/8/8/2k5/8/KR6 w - - 150 80", {}},
      {"fifty-move count 100, black to move", "8/8/8/8/8/2k5/8/KR6 b - - 100 80", {}},
      {"third repetition",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"}},
      {"third repetition, black to move",
       "8/8/8/8/8/2k5/8/KR6 w - - 0 1",
       {"b1h1", "c3c4", "h1b1", "c4c3", "b1h1", "c3c4", "h1b1", "c4c3", "b1h1"}},
      {"knight, its side to move", "8/8/8/8/8/2k5/8/K1N5 w - - 0 1", {}},
      {"knight, the lone king to move", "8/8/8/8/8/2k5/8/KN6 b - - 0 1", {}},
      {"bishop, its side to move", "8/8/4k3/8/8/3BK3/8/8 w - - 0 1", {}},
      {"bishop, the lone king to move", "8/8/4k3/8/8/3BK3/8/8 b - - 0 1", {}},
  };
  return roots;
}

inline Position PositionOf(const DrawnRoot& root) {
  Position position = PositionFromFen(root.fen);
  for (const char* move : root.moves) EXPECT_TRUE(position.ApplyMove(std::string_view(move))) << root.name << move;
  return position;
}

// An "info" line without the fields that depend on the clock.
inline std::string WithoutTiming(const std::string& line) {
  const std::vector<std::string> words = Words(line);
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if ((words[i] == "time" || words[i] == "nps") && i + 1 < words.size()) {
      ++i;
      continue;
    }
    out += words[i] + ' ';
  }
  return out;
}
