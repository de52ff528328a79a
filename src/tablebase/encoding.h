#pragma once

// How the squares of a position become the index of a table's value stream:
// the symmetry tables, the index tables built once, and the per-stream
// factors read from a file's piece-order record.

#include <array>
#include <cstdint>

#include "tablebase/table_entry.h"

namespace tablebase {

constexpr int PIECE_ENC = 0;  // tables without pawns
constexpr int FILE_ENC = 1;   // tables with pawns

// encode's answer for a placement that no table holds (two kings touching).
constexpr std::uint64_t NO_INDEX = ~std::uint64_t{0};

namespace detail {
constexpr int file_of(int s) { return s & 7; }
constexpr int rank_of(int s) { return s >> 3; }
constexpr int fold(int x) { return x < 7 - x ? x : 7 - x; }
constexpr bool adjacent_or_same(int a, int b) {
  const int df = file_of(a) - file_of(b), dr = rank_of(a) - rank_of(b);
  return df >= -1 && df <= 1 && dr >= -1 && dr <= 1;
}
}  // namespace detail

inline constexpr std::array<std::uint8_t, 64> FlipDiag = [] {
  std::array<std::uint8_t, 64> t{};
  for (int s = 0; s < 64; s++) t[s] = std::uint8_t((s >> 3) | ((s & 7) << 3));
  return t;
}();

inline constexpr std::array<std::int8_t, 64> OffDiag = [] {
  std::array<std::int8_t, 64> t{};
  for (int s = 0; s < 64; s++) {
    const int f = detail::file_of(s), r = detail::rank_of(s);
    t[s] = std::int8_t(r > f ? 1 : r < f ? -1 : 0);
  }
  return t;
}();

// Class under the board's eight symmetries: b1 0, c1 1, d1 2, c2 3, d2 4,
// d3 5, a1 6, b2 7, c3 8, d4 9.
inline constexpr std::array<std::uint8_t, 64> Triangle = [] {
  std::array<std::uint8_t, 64> t{};
  constexpr int classes[10] = {1, 2, 3, 10, 11, 19, 0, 9, 18, 27};
  for (int s = 0; s < 64; s++) {
    int f = detail::file_of(s), r = detail::rank_of(s);
    if (f > 3) f = 7 - f;
    if (r > 3) r = 7 - r;
    if (r > f) { const int x = f; f = r; r = x; }
    for (int c = 0; c < 10; c++)
      if (classes[c] == r * 8 + f) t[s] = std::uint8_t(c);
  }
  return t;
}();

inline constexpr std::array<std::uint8_t, 64> Lower = [] {
  std::array<std::uint8_t, 64> t{};
  int n = 0;
  for (int s = 0; s < 64; s++)
    if (detail::file_of(s) > detail::rank_of(s)) t[s] = std::uint8_t(n++);
  for (int s = 0; s < 64; s++) {
    if (detail::file_of(s) < detail::rank_of(s)) t[s] = t[(s >> 3) | ((s & 7) << 3)];
    if (detail::file_of(s) == detail::rank_of(s)) t[s] = std::uint8_t(28 + detail::rank_of(s));
  }
  return t;
}();

inline constexpr std::array<std::uint8_t, 64> Diag = [] {
  std::array<std::uint8_t, 64> t{};
  for (int i = 0; i < 8; i++) {
    t[9 * i] = std::uint8_t(i);
    t[7 * (i + 1)] = std::uint8_t(8 + i);
  }
  return t;
}();

// Index 0-461 of two kings by the first one's Triangle class and the second
// one's square; -1 where the placement never occurs.
inline constexpr std::array<std::array<std::int16_t, 64>, 10> KKIdx = [] {
  std::array<std::array<std::int16_t, 64>, 10> t{};
  constexpr int squares[10] = {1, 2, 3, 10, 11, 19, 0, 9, 18, 27};
  for (auto& row : t)
    for (auto& v : row) v = -1;
  int idx = 0;
  for (int c = 0; c < 6; c++)
    for (int s = 0; s < 64; s++)
      if (!detail::adjacent_or_same(squares[c], s)) t[c][s] = std::int16_t(idx++);
  for (int c = 6; c < 10; c++)
    for (int s = 0; s < 64; s++)
      if (detail::file_of(s) > detail::rank_of(s) && !detail::adjacent_or_same(squares[c], s)) t[c][s] = std::int16_t(idx++);
  for (int c = 6; c < 10; c++)
    for (int s = 0; s < 64; s++)
      if (detail::file_of(s) == detail::rank_of(s) && !detail::adjacent_or_same(squares[c], s)) t[c][s] = std::int16_t(idx++);
  return t;
}();

inline constexpr std::array<std::uint8_t, 64> Flap = [] {
  std::array<std::uint8_t, 64> t{};
  for (int s = 8; s < 56; s++) t[s] = std::uint8_t(6 * detail::fold(detail::file_of(s)) + detail::rank_of(s) - 1);
  return t;
}();

inline constexpr std::array<std::uint8_t, 64> PawnTwist = [] {
  std::array<std::uint8_t, 64> t{};
  for (int s = 8; s < 56; s++)
    t[s] = std::uint8_t(47 - 2 * (detail::rank_of(s) - 1) - 12 * detail::fold(detail::file_of(s)) -
                        (detail::file_of(s) > 3 ? 1 : 0));
  return t;
}();

inline constexpr std::uint8_t FileToFile[8] = {0, 1, 2, 3, 3, 2, 1, 0};

// Filled once by init_index_tables.
extern std::uint64_t Binomial[7][64];
extern std::uint64_t PawnIdx[6][24];
extern std::uint64_t PawnFactorFile[6][4];

void init_index_tables();

// Reads one stream's piece codes from its sub-table's piece-order record
// (shift 0 for side 0, 4 for side 1), fills its groups and factors and returns
// its number of indices. Returns 0 when the record does not fit the table's
// material, which refuses the table.
std::uint64_t init_enc_info(EncInfo* ei, const BaseEntry* be, const std::uint8_t* record, int shift, int t,
                            int encoding);

// Moves the lead pawn to place 0 and returns its sub-table, 0-3.
int leading_pawn(int* squares, const BaseEntry* be, int encoding);

// Index of the placement in the stream; reorders and mirrors `squares`
// (pieceCount entries) in place. NO_INDEX for a placement no table holds.
std::uint64_t encode(int* squares, const EncInfo* ei, const BaseEntry* be, int encoding);

}  // namespace tablebase
