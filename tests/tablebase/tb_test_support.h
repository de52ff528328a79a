#pragma once

// Helpers shared by the tablebase tests: a fixture with the real tables, a FEN
// reader for the prober's position, random positions of a material and
// temporary table folders.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/captured_output.h"
#include "support/temp_folder.h"
#include "tablebase/probe_position.h"

namespace tbtest {

// The test data's 3- and 4-piece tables for each test (a test fails without
// them); the prober's tables are released after each test.
class SyzygyTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string dir_;
};

// Reads a FEN without castling rights into the prober's position.
bool PosFromFen(const std::string& fen, tablebase::Pos& pos);

// Bitboards of a material name such as "KRvKP" placed at random, white
// holding the first side's pieces; redrawn until the position can be probed.
tablebase::Pos RandomPosition(const std::string& material, std::uint64_t& seed);

std::uint64_t NextRandom(std::uint64_t& seed);

// Calls the prober's root and WDL entries with the position's bitboards.
unsigned ProbeWdlEntry(const tablebase::Pos& pos);
unsigned ProbeRootEntry(const tablebase::Pos& pos, unsigned rule50);

struct EpdCase {
  std::string fen;
  int wdl;
  int dtz;
};
// The positions of a value list of the test data: "tb-values.epd" (160
// positions), or "tb-values-large.epd" (3000, every material of the set).
std::vector<EpdCase> LoadTbValues(const std::string& file = "tb-values.epd");

// A fresh folder of tables under the system's temporary folder, removed with
// its contents at the end of the scope. The prober lets go of every table
// first: Windows cannot delete a file that is still mapped.
class TableFolder {
 public:
  ~TableFolder();
  const std::string& path() const { return folder_.path(); }
  // Writes `bytes` as the file `name` inside the folder.
  void Write(const std::string& name, const std::vector<unsigned char>& bytes) const;

 private:
  TempFolder folder_{"brevand-tb"};
};

std::vector<unsigned char> ReadFile(const std::string& path);


}  // namespace tbtest
