#pragma once

// Helpers shared by the tablebase tests: where the real tables are, a FEN
// reader for the prober's position, random positions of a material, temporary
// table folders and captured console output.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "tablebase/probe_position.h"

namespace tbtest {

// The folder of the 3- and 4-piece tables: $BREVAND_SYZYGY when set, else
// $BREVAND_TESTDATA/syzygy when that is set, else the build's test data
// folder; "" when it does not hold them.
std::string SyzygyDir();

// Skips a test without the tables (fails it instead when $CI is set) and
// releases the prober's tables after each test.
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
// The positions of a value list in tests/tablebase/data: "tb-values.epd"
// (160 positions), or "tb-values-large.epd" (3000, every material of the set).
std::vector<EpdCase> LoadTbValues(const std::string& file = "tb-values.epd");

// A fresh folder under the system's temporary folder, removed with its
// contents at the end of the scope.
class TempDir {
 public:
  const std::string& path() const { return folder_.path(); }
  // Writes `bytes` as the file `name` inside the folder.
  void Write(const std::string& name, const std::vector<unsigned char>& bytes) const;

 private:
  TempFolder folder_{"brevand-tb"};
};

std::vector<unsigned char> ReadFile(const std::string& path);

struct Output {
  std::string out;
  std::string err;
};
// Runs `f` with standard output and standard error captured.
Output Capture(const std::function<void()>& f);

}  // namespace tbtest
