/*
 * Builds the positions and table files that the tablebase tests use, and hands positions to the
 * prober's entries. Positions come from a FEN, from a value list's text or from random draws that
 * repeat for the same seed. The prober's registered tables are state shared by the whole program,
 * so both the fixture and the temporary folder end by registering "<empty>", with the output
 * captured.
 */
#include "tb_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tablebase/probe.h"
#include "support/test_data.h"
#include "tablebase/tablebase.h"

namespace tbtest {

namespace fs = std::filesystem;
using tablebase::Pos;

void SyzygyTest::SetUp() {
  dir_ = TestDataPath("syzygy");
  std::error_code ec;
  // The error_code overload reports a missing path as false instead of throwing, and a failed
  // assertion in SetUp keeps the test body from running.
  ASSERT_TRUE(fs::is_regular_file(fs::path(dir_) / "KQvK.rtbw", ec)) << "no Syzygy tables in " << dir_;
}

void SyzygyTest::TearDown() { CaptureOutput([] { tb_init("<empty>"); }); }

bool PosFromFen(const std::string& fen, Pos& pos) {
  pos = Pos{};
  std::istringstream in(fen);
  std::string board, side, castling, ep;
  int rule50 = 0;
  // Four fields are required; the clock may be missing and then counts as 0. A false return can
  // leave pos partly filled.
  if (!(in >> board >> side >> castling >> ep)) return false;
  if (!(in >> rule50)) rule50 = 0;
  int rank = 7, file = 0;
  for (char c : board) {
    if (c == '/') {
      rank--;
      file = 0;
      continue;
    }
    if (c >= '1' && c <= '8') {
      file += c - '0';
      continue;
    }
    if (rank < 0 || file > 7) return false;
    // Squares count from a1 = 0 and the FEN starts at rank 8: in "8/8/8/3k4" the king has rank 4
    // and file 3, so bit 35, d5.
    const std::uint64_t b = std::uint64_t{1} << (rank * 8 + file++);
    (c >= 'a' ? pos.black : pos.white) |= b;
    switch (c | 0x20) {
      case 'k': pos.kings |= b; break;
      case 'q': pos.queens |= b; break;
      case 'r': pos.rooks |= b; break;
      case 'b': pos.bishops |= b; break;
      case 'n': pos.knights |= b; break;
      case 'p': pos.pawns |= b; break;
      default: return false;
    }
  }
  if (castling != "-" || (side != "w" && side != "b")) return false;
  pos.turn = side == "w";
  if (ep != "-") {
    if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || ep[1] < '1' || ep[1] > '8') return false;
    // "e3" gives 2 * 8 + 4 = 20; with "-" the field keeps its zero.
    pos.ep = std::uint8_t((ep[1] - '1') * 8 + (ep[0] - 'a'));
  }
  pos.rule50 = std::uint8_t(rule50);
  return true;
}

std::uint64_t NextRandom(std::uint64_t& seed) {
  // splitmix64: the same numbers on every platform
  std::uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

Pos RandomPosition(const std::string& material, std::uint64_t& seed) {
  for (;;) {
    Pos pos{};
    bool black = false, ok = true;
    for (char c : material) {
      if (c == 'v') {
        black = true;
        continue;
      }
      unsigned sq;
      // The low six bits pick a square from 0 to 63, drawn again while it is occupied.
      do sq = unsigned(NextRandom(seed) & 63);
      while (((pos.white | pos.black) >> sq) & 1);
      const std::uint64_t b = std::uint64_t{1} << sq;
      (black ? pos.black : pos.white) |= b;
      switch (c) {
        case 'K': pos.kings |= b; break;
        case 'Q': pos.queens |= b; break;
        case 'R': pos.rooks |= b; break;
        case 'B': pos.bishops |= b; break;
        case 'N': pos.knights |= b; break;
        case 'P': pos.pawns |= b; break;
        default: ok = false;
      }
    }
    // An unknown letter would fail on every redraw, so an empty position ends the loop.
    if (!ok) return Pos{};
    pos.turn = NextRandom(seed) & 1;
    if (tablebase::valid_probe_position(&pos)) return pos;
  }
}

// The clock passed is always 0, whatever p.rule50 holds.
unsigned ProbeWdlEntry(const Pos& p) {
  return tb_probe_wdl_impl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns, 0, p.ep,
                           p.turn);
}

unsigned ProbeRootEntry(const Pos& p, unsigned rule50) {
  return tb_probe_root_impl(p.white, p.black, p.kings, p.queens, p.rooks, p.bishops, p.knights, p.pawns, rule50,
                            p.ep, p.turn);
}

std::vector<EpdCase> LoadTbValues(const std::string& file) {
  std::vector<EpdCase> cases;
  std::ifstream in(TestDataPath(file));
  std::string line;
  while (std::getline(in, line)) {
    const auto w = line.find(";wdl "), d = line.find(";dtz ");
    if (w == std::string::npos || d == std::string::npos) continue;
    EpdCase c;
    c.fen = line.substr(0, w);
    // ";wdl " and ";dtz " are five characters long, so the number starts at offset 5; atoi stops
    // at the first non-digit after it.
    c.wdl = std::atoi(line.c_str() + w + 5);
    c.dtz = std::atoi(line.c_str() + d + 5);
    cases.push_back(c);
  }
  return cases;
}

// This body runs before folder_ is destroyed, so the tables are released before their files are
// deleted.
TableFolder::~TableFolder() { CaptureOutput([] { tb_init("<empty>"); }); }

void TableFolder::Write(const std::string& name, const std::vector<unsigned char>& bytes) const {
  std::ofstream out(fs::path(path()) / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened gives an empty vector.
std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tbtest
