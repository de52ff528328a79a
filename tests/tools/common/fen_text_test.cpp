/*
 * Reads five FENs into a Position and expects FenText to write back exactly the same text.
 */
#include "tools/common/fen_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

TEST(FenText, WritesTheSixFields) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/pppp1ppp/8/8/3pP3/8/PPP2PPP/RNBQKBNR b Kq e3 0 3",
      "r3k2r/8/8/8/8/8/8/R3K2R w Qk - 7 20",
      "8/8/4k3/8/8/3K4/8/R7 b - - 99 120",
      "4k3/P7/8/8/8/8/7p/4K3 w - - 0 60",
  };
  for (const char* fen : fens) {
    Position position;
    ASSERT_TRUE(position.InitialiseFromFen(std::string_view(fen))) << fen;
    const std::string text(fen);
    // The move number follows the last space, 20 in "w Qk - 7 20", and reaches FenText as a
    // separate argument.
    const std::int32_t fullMove = std::stoi(text.substr(text.rfind(' ') + 1));
    EXPECT_EQ(FenText(position, fullMove), text);
  }
}

}  // namespace
