#include <gtest/gtest.h>

#include "board/bitboard.h"
#include "board/zobrist.h"
#include "search/transposition_table.h"
#include "tablebase/tablebase.h"

// The engine's start-up tables, filled once for the whole test run as the generator's main does.
namespace {
class DatagenEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    tb_init("<empty>");
    ZobristInit();
    BBInit();
    tTable.SetSize(1);
  }
};
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new DatagenEnvironment);
}  // namespace
