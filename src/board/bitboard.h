#pragma once

#include <array>
#include <cstdint>

#include "board/board_types.h"

// A bitboard is a std::uint64_t: bit n stands for square n.

constexpr std::uint64_t EMPTY = 0;
constexpr std::uint64_t UNIVERCE = ~std::uint64_t{0};

constexpr std::array<std::uint64_t, 8> FileBB = {
    0x0101010101010101, 0x0202020202020202, 0x0404040404040404, 0x0808080808080808,
    0x1010101010101010, 0x2020202020202020, 0x4040404040404040, 0x8080808080808080,
};
constexpr std::array<std::uint64_t, 8> RankBB = {
    0x00000000000000FF, 0x000000000000FF00, 0x0000000000FF0000, 0x00000000FF000000,
    0x000000FF00000000, 0x0000FF0000000000, 0x00FF000000000000, 0xFF00000000000000,
};
// Indexed by GetDiagonal: entry 0 is a8, entry 7 a1-h8, entry 14 h1.
constexpr std::array<std::uint64_t, 15> DiagonalBB = {
    0x0100000000000000, 0x0201000000000000, 0x0402010000000000, 0x0804020100000000,
    0x1008040201000000, 0x2010080402010000, 0x4020100804020100, 0x8040201008040201,
    0x0080402010080402, 0x0000804020100804, 0x0000008040201008, 0x0000000080402010,
    0x0000000000804020, 0x0000000000008040, 0x0000000000000080,
};
// Indexed by GetAntiDiagonal: entry 0 is h8, entry 7 a8-h1, entry 14 a1.
constexpr std::array<std::uint64_t, 15> AntiDiagonalBB = {
    0x8000000000000000, 0x4080000000000000, 0x2040800000000000, 0x1020408000000000,
    0x0810204080000000, 0x0408102040800000, 0x0204081020408000, 0x0102040810204080,
    0x0001020408102040, 0x0000010204081020, 0x0000000102040810, 0x0000000001020408,
    0x0000000000010204, 0x0000000000000102, 0x0000000000000001,
};

// Filled once by BBInit at start-up, read-only afterwards.
extern std::uint64_t SquareBB[64];
extern std::uint64_t betweenArray[64][64];
extern std::uint64_t KnightAttacks[64];
extern std::uint64_t KingAttacks[64];
extern std::uint64_t WhitePawnAttacks[64];
extern std::uint64_t BlackPawnAttacks[64];
extern std::uint64_t RookAttacks[64];
extern std::uint64_t BishopAttacks[64];
extern std::uint64_t QueenAttacks[64];

// De Bruijn bit-scan table of the portable LSB: index64[(m * 0x03F79D71B4CB0A89) >> 58] = i
// for m = 2^(i+1) - 1.
constexpr std::array<int, 64> index64 = [] {
  std::array<int, 64> table{};
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t m = i == 63 ? UNIVERCE : (std::uint64_t{1} << (i + 1)) - 1;
    table[(m * 0x03F79D71B4CB0A89ULL) >> 58] = i;
  }
  return table;
}();

void BBInit();

// Index of the lowest set bit. An empty set gives 63 in every build (the value the
// portable routine yields), so a missing king never indexes a table out of bounds.
inline unsigned LSB(std::uint64_t set) {
#if defined(__POPCNT__)
  return static_cast<unsigned>(__builtin_ctzll(set | 0x8000000000000000ULL));
#else
  return static_cast<unsigned>(index64[((set ^ (set - 1)) * 0x03F79D71B4CB0A89ULL) >> 58]);
#endif
}

inline unsigned LSPpop(std::uint64_t& set) {
  const unsigned square = LSB(set);
  set &= set - 1;
  return square;
}

namespace bitboard_detail {
constexpr unsigned PopCount32(std::uint32_t x) {
  x = x - ((x >> 1) & 0x55555555u);
  x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0Fu;
  return (x * 0x01010101u) >> 24;
}
}  // namespace bitboard_detail

inline unsigned GetBitCount(std::uint64_t set) {
#if defined(__POPCNT__)
  return static_cast<unsigned>(__builtin_popcountll(set));
#else
  return bitboard_detail::PopCount32(static_cast<std::uint32_t>(set)) +
         bitboard_detail::PopCount32(static_cast<std::uint32_t>(set >> 32));
#endif
}

// The squares strictly between a and b when they share a line, else empty; used by BBInit.
std::uint64_t inBetween(unsigned a, unsigned b);

inline std::uint64_t inBetweenCache(unsigned a, unsigned b) { return betweenArray[a][b]; }

// A slider on a reaches b when nothing occupied stands strictly between them.
inline bool mayMove(unsigned a, unsigned b, std::uint64_t occupied) {
  return (betweenArray[a][b] & occupied) == 0;
}
