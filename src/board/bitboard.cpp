#include "board/bitboard.h"

std::uint64_t SquareBB[64];
std::uint64_t betweenArray[64][64];
std::uint64_t KnightAttacks[64];
std::uint64_t KingAttacks[64];
std::uint64_t WhitePawnAttacks[64];
std::uint64_t BlackPawnAttacks[64];
std::uint64_t RookAttacks[64];
std::uint64_t BishopAttacks[64];
std::uint64_t QueenAttacks[64];

std::uint64_t inBetween(unsigned a, unsigned b) {
  // Branch-free: pick the line segment that a and b share (if any), shift it to the
  // lower square by multiplying with its bit, and keep what lies strictly between.
  // The file and rank differences must be signed: with unsigned squares the arithmetic
  // shifts below go wrong for hundreds of pairs.
  const std::int64_t sa = a;
  const std::int64_t sb = b;
  const std::uint64_t btwn = (UNIVERCE << a) ^ (UNIVERCE << b);
  const std::int64_t file = (sb & 7) - (sa & 7);
  const std::int64_t rank = ((sb | 7) - sa) >> 3;
  std::uint64_t line = static_cast<std::uint64_t>((file & 7) - 1) & 0x0001010101010100ULL;
  line += 2 * static_cast<std::uint64_t>(((rank & 7) - 1) >> 58);
  line += (static_cast<std::uint64_t>(((rank - file) & 15) - 1) & 0x0040201008040200ULL) |
          (static_cast<std::uint64_t>(((rank + file) & 15) - 1) & 0x0002040810204080ULL);
  line *= btwn & (~btwn + 1);
  return line & btwn;
}

void BBInit() {
  for (unsigned s = 0; s < 64; ++s) SquareBB[s] = std::uint64_t{1} << s;

  for (unsigned a = 0; a < 64; ++a)
    for (unsigned b = 0; b < 64; ++b) betweenArray[a][b] = inBetween(a, b);

  for (unsigned s = 0; s < 64; ++s) {
    KingAttacks[s] = WhitePawnAttacks[s] = BlackPawnAttacks[s] = KnightAttacks[s] = EMPTY;
    for (unsigned t = 0; t < 64; ++t) {
      const unsigned df = AbsFileDiff(s, t);
      const unsigned dr = AbsRankDiff(s, t);
      if (t != s && df <= 1 && dr <= 1) KingAttacks[s] |= SquareBB[t];
      if (df == 1 && GetRank(t) == GetRank(s) + 1) WhitePawnAttacks[s] |= SquareBB[t];
      if (df == 1 && GetRank(t) + 1 == GetRank(s)) BlackPawnAttacks[s] |= SquareBB[t];
      if ((df == 1 && dr == 2) || (df == 2 && dr == 1)) KnightAttacks[s] |= SquareBB[t];
    }
  }

  for (unsigned s = 0; s < 64; ++s) {
    RookAttacks[s] = (RankBB[GetRank(s)] | FileBB[GetFile(s)]) & ~SquareBB[s];
    BishopAttacks[s] = (DiagonalBB[GetDiagonal(s)] | AntiDiagonalBB[GetAntiDiagonal(s)]) & ~SquareBB[s];
    QueenAttacks[s] = RookAttacks[s] | BishopAttacks[s];
  }
}
