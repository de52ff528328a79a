/*
 * Fills the board tables before the tests run and turns text into positions and squares, and moves
 * into text.
 */
#include "support/engine/board_setup.h"

#include <gtest/gtest.h>

#include "board/bitboard.h"
#include "board/zobrist.h"

namespace {
class BoardTablesEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    ZobristInit();
    BBInit();
  }
};
// Registers during static initialisation, before the tests start; GoogleTest owns and deletes the
// object.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new BoardTablesEnvironment);
}  // namespace

Position FromFen(std::string_view fen) {
  Position position;
  // A FEN that is refused fails the test but does not stop it.
  EXPECT_TRUE(position.InitialiseFromFen(fen)) << fen;
  return position;
}

std::string MoveText(Move move) {
  std::string text;
  move.Print(text);
  return text;
}

std::vector<std::string> MoveTexts(const MoveList& moves) {
  std::vector<std::string> texts;
  for (const Move move : moves) texts.push_back(MoveText(move));
  return texts;
}

unsigned Sq(std::string_view name) {
  // For "e4": 4 + 8 * 3 = 28.
  return static_cast<unsigned>(name[0] - 'a') + 8 * static_cast<unsigned>(name[1] - '1');
}
