#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board/bitboard.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "search/transposition_table.h"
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
