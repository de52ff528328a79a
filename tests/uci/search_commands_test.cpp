#include "uci/search_commands.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "board/bitboard.h"
#include "board/zobrist.h"
#include "search/transposition_table.h"
#include "uci/session.h"
#include "uci/word_reader.h"

namespace {

constexpr std::uint64_t kEntriesPerMegabyte = 65536;

void SetOption(Session& session, const std::string& words) {
  WordReader reader(words);
  SetOptionCommand(session, reader);
}

TEST(SetOptionHash, BringsTheSizeIntoRangeAndIgnoresBadValues) {
  ZobristInit();
  BBInit();
  Session session;
  struct Case {
    const char* words;
    std::uint64_t megabytes;  // the table's size afterwards
  };
  const Case cases[] = {
      {"name Hash value 16", 16},
      {"name Hash value 0", 2},
      {"name Hash value 5", 5},
      {"name Hash value -7", 2},
      {"name Hash value 3MB", 3},
      {"name Hash value abc", 3},
      {"name Hash value 99999999999", 3},
      {"name Hash value", 3},
      {"name Hash", 3},
      {"name hash value 8", 3},
      {"name Clear Hash", 3},
      {"value Hash value 4", 4},
      {"name Hash value 6 MB", 6},  // a number option keeps its first word
  };
  for (const Case& c : cases) {
    SetOption(session, c.words);
    EXPECT_EQ(tTable.EntryCount(), c.megabytes * kEntriesPerMegabyte) << "setoption " << c.words;
  }
  tTable.SetSize(1);
}

}  // namespace
