#include <gtest/gtest.h>

#include "search/transposition_table.h"
#include "tablebase/tablebase.h"

// What the generator's main sets up beyond the board tables (those come from
// support/engine/board_setup.cpp): no endgame tables and a small hash, once for the whole run.
namespace {
class DatagenEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    tb_init("<empty>");
    tTable.SetSize(1);
  }
};
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new DatagenEnvironment);
}  // namespace
