/*
 * Generates moves and tests legality on bitboards, using attack sets read from tables that
 * init_attack_tables fills. That function must run first, since the zeroed tables report no
 * attacks until then. For sliding pieces the occupancy of a line is folded into a six-bit index
 * that selects a ready-made set. The generators write pseudo-legal moves into the caller's buffer,
 * and do_move copies the position with one move made and reports whether the mover's king is left
 * unattacked.
 */
#include "tablebase/probe_position.h"

#include <array>
#include <bit>

namespace tablebase {
namespace {

constexpr unsigned file_of(unsigned sq) { return sq & 7; }
constexpr unsigned rank_of(unsigned sq) { return sq >> 3; }
constexpr std::uint64_t bit(unsigned sq) { return std::uint64_t{1} << sq; }

// Line numbers: diagonals (a1-h8 direction) by (file - rank) mod 15,
// anti-diagonals (h1-a8 direction) by (file + rank - 7) mod 15.
constexpr std::array<std::uint32_t, 64> square2diag_table = [] {
  std::array<std::uint32_t, 64> t{};
  // file - rank runs from -7 to 7, and the + 15 keeps the left operand of % from going negative:
  // a8 gives (0 - 7 + 15) % 15 = 8, h1 gives 7 and the long diagonal 0.
  for (unsigned s = 0; s < 64; s++) t[s] = (int(file_of(s)) - int(rank_of(s)) + 15) % 15;
  return t;
}();
constexpr std::array<std::uint32_t, 64> square2anti_table = [] {
  std::array<std::uint32_t, 64> t{};
  for (unsigned s = 0; s < 64; s++) t[s] = (int(file_of(s)) + int(rank_of(s)) - 7 + 15) % 15;
  return t;
}();
constexpr std::array<std::uint64_t, 16> diag2board_table = [] {
  std::array<std::uint64_t, 16> t{};
  for (unsigned s = 0; s < 64; s++) t[square2diag_table[s]] |= bit(s);
  return t;
}();
constexpr std::array<std::uint64_t, 16> anti2board_table = [] {
  std::array<std::uint64_t, 16> t{};
  for (unsigned s = 0; s < 64; s++) t[square2anti_table[s]] |= bit(s);
  return t;
}();

std::uint64_t king_attacks_table[64];
std::uint64_t knight_attacks_table[64];
std::uint64_t pawn_attacks_table[2][64];
std::uint64_t rank_attacks_table[64][64];
std::uint64_t file_attacks_table[64][64];
std::uint64_t diag_attacks_table[64][64];
std::uint64_t anti_attacks_table[64][64];

// Squares reached from (f, r) stepping (df, dr) until the board's edge or the
// first occupied square, which is included.
template <typename Occupied>
std::uint64_t ray(int f, int r, int df, int dr, Occupied occupied) {
  std::uint64_t b = 0;
  for (f += df, r += dr; f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr) {
    const unsigned s = unsigned(r * 8 + f);
    b |= bit(s);
    if (occupied(s)) break;
  }
  return b;
}

// Edge squares are masked out because a ray stops there whether or not they are occupied, which
// leaves six bits. Pieces on b1 and d1 give 0b1010 >> 1 = 5.
unsigned rank_index(unsigned sq, std::uint64_t occ) {
  const unsigned r = rank_of(sq);
  return unsigned(((occ & (0xFFull << (8 * r)) & 0x7E7E7E7E7E7E7E7Eull) >> (8 * r)) >> 1);
}
// Shifts the file onto file a, where ranks 2 to 7 sit at bits 8, 16 .. 48, and gathers them with
// one multiplication: the factor's bit 49 takes bit 8 to 57, its bit 42 takes bit 16 to 58, and so
// on. No two partial products share a bit, so nothing carries, and bit 63 stays clear, which keeps
// the index below 64.
unsigned file_index(unsigned sq, std::uint64_t occ) {
  const unsigned f = file_of(sq);
  return unsigned((((occ & (0x0101010101010101ull << f) & 0x00FFFFFFFFFFFF00ull) >> f) *
                   0x0102040810204080ull) >> 57);
}
// The multiplication adds the eight ranks into the top byte. A diagonal has at most one square per
// file, so the sums cannot carry and the byte is the set of occupied files; shifting by 57 also
// drops the empty file a bit. Pieces on b2 and d4 give 0b1010 there, so index 5.
unsigned diag_index(unsigned sq, std::uint64_t occ) {
  return unsigned(((occ & diag2board_table[square2diag_table[sq]] & 0x007E7E7E7E7E7E00ull) *
                   0x0101010101010101ull) >> 57);
}
// Folds like diag_index, since an anti-diagonal also meets each file at most once.
unsigned anti_index(unsigned sq, std::uint64_t occ) {
  return unsigned(((occ & anti2board_table[square2anti_table[sq]] & 0x007E7E7E7E7E7E00ull) *
                   0x0101010101010101ull) >> 57);
}

// Promotion codes in generation order: queen, knight, rook, bishop.
constexpr int promotion_order[4] = {PROMOTES_QUEEN, PROMOTES_KNIGHT, PROMOTES_ROOK, PROMOTES_BISHOP};

ProbeMove* add_moves(ProbeMove* moves, unsigned from, std::uint64_t targets) {
  for (; targets; targets = tb_pop_lsb(targets)) *moves++ = ProbeMove(from << 6 | tb_lsb(targets));
  return moves;
}

// A target on either end rank takes four buffer slots, one per promotion code; 48 to 56 with a
// queen is 1 << 12 | 48 << 6 | 56 = 7224.
ProbeMove* add_pawn_moves(ProbeMove* moves, unsigned from, std::uint64_t targets) {
  for (; targets; targets = tb_pop_lsb(targets)) {
    const unsigned to = tb_lsb(targets);
    if (rank_of(to) == 0 || rank_of(to) == 7) {
      for (int p : promotion_order) *moves++ = ProbeMove(p << 12 | from << 6 | to);
    } else {
      *moves++ = ProbeMove(from << 6 | to);
    }
  }
  return moves;
}

// The pieces part of both generators; `mask` is the set of squares a piece may
// go to (not own for all moves, enemy for captures).
ProbeMove* gen_piece_moves(const Pos* pos, ProbeMove* moves, std::uint64_t own, std::uint64_t mask) {
  const std::uint64_t occ = pos->white | pos->black;
  // Without a king tb_lsb would return 64, one past the attack table, so the lookup is skipped.
  if (std::uint64_t k = pos->kings & own) moves = add_moves(moves, tb_lsb(k), tb_king_attacks(tb_lsb(k)) & mask);
  for (std::uint64_t b = pos->queens & own; b; b = tb_pop_lsb(b)) {
    const unsigned s = tb_lsb(b);
    moves = add_moves(moves, s, tb_queen_attacks(s, occ & ~bit(s)) & mask);
  }
  for (std::uint64_t b = pos->rooks & own; b; b = tb_pop_lsb(b)) {
    const unsigned s = tb_lsb(b);
    moves = add_moves(moves, s, tb_rook_attacks(s, occ & ~bit(s)) & mask);
  }
  for (std::uint64_t b = pos->bishops & own; b; b = tb_pop_lsb(b)) {
    const unsigned s = tb_lsb(b);
    moves = add_moves(moves, s, tb_bishop_attacks(s, occ & ~bit(s)) & mask);
  }
  for (std::uint64_t b = pos->knights & own; b; b = tb_pop_lsb(b)) {
    const unsigned s = tb_lsb(b);
    moves = add_moves(moves, s, tb_knight_attacks(s) & mask);
  }
  return moves;
}

}  // namespace

unsigned tb_lsb(std::uint64_t b) { return unsigned(std::countr_zero(b)); }
std::uint64_t tb_pop_lsb(std::uint64_t b) { return b & (b - 1); }
unsigned tb_pop_count(std::uint64_t b) { return unsigned(std::popcount(b)); }

std::uint64_t tb_king_attacks(unsigned sq) { return king_attacks_table[sq]; }
std::uint64_t tb_knight_attacks(unsigned sq) { return knight_attacks_table[sq]; }
std::uint64_t tb_pawn_attacks(unsigned sq, unsigned colour) { return pawn_attacks_table[colour][sq]; }

// The square's own bit in occupied does not matter, because the rays start one step away. That
// lets is_check and is_legal pass the full occupancy with the king still on it.
std::uint64_t tb_rook_attacks(unsigned sq, std::uint64_t occupied) {
  return rank_attacks_table[sq][rank_index(sq, occupied)] | file_attacks_table[sq][file_index(sq, occupied)];
}
std::uint64_t tb_bishop_attacks(unsigned sq, std::uint64_t occupied) {
  return diag_attacks_table[sq][diag_index(sq, occupied)] | anti_attacks_table[sq][anti_index(sq, occupied)];
}
std::uint64_t tb_queen_attacks(unsigned sq, std::uint64_t occupied) {
  return tb_rook_attacks(sq, occupied) | tb_bishop_attacks(sq, occupied);
}

void init_attack_tables() {
  for (unsigned s = 0; s < 64; s++) {
    const int f = int(file_of(s)), r = int(rank_of(s));
    std::uint64_t king = 0, knight = 0;
    for (int df = -1; df <= 1; df++)
      for (int dr = -1; dr <= 1; dr++)
        if ((df || dr) && f + df >= 0 && f + df < 8 && r + dr >= 0 && r + dr < 8) king |= bit(unsigned((r + dr) * 8 + f + df));
    constexpr int jumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& j : jumps)
      if (f + j[0] >= 0 && f + j[0] < 8 && r + j[1] >= 0 && r + j[1] < 8) knight |= bit(unsigned((r + j[1]) * 8 + f + j[0]));
    king_attacks_table[s] = king;
    knight_attacks_table[s] = knight;
    pawn_attacks_table[1][s] = pawn_attacks_table[0][s] = 0;
    for (int df : {-1, 1}) {
      if (f + df < 0 || f + df > 7) continue;
      // Index 1 is white, attacking towards higher ranks. On a colour's last rank its set stays
      // empty.
      if (r < 7) pawn_attacks_table[1][s] |= bit(unsigned((r + 1) * 8 + f + df));
      if (r > 0) pawn_attacks_table[0][s] |= bit(unsigned((r - 1) * 8 + f + df));
    }

    // Bit j of an index stands for the line's (j + 1)-th square from its low
    // end: on a rank file b + j, on a file rank 2 + j, on a diagonal file b + j.
    for (unsigned i = 0; i < 64; i++) {
      // Edge files answer false because the index has no bit for them; the ray ends there anyway.
      // On a short diagonal some index bits match no square, so several indices share one attack
      // set.
      auto by_file = [i](unsigned t) { const unsigned tf = file_of(t); return tf >= 1 && tf <= 6 && (i >> (tf - 1) & 1); };
      auto by_rank = [i](unsigned t) { const unsigned tr = rank_of(t); return tr >= 1 && tr <= 6 && (i >> (tr - 1) & 1); };
      rank_attacks_table[s][i] = ray(f, r, 1, 0, by_file) | ray(f, r, -1, 0, by_file);
      file_attacks_table[s][i] = ray(f, r, 0, 1, by_rank) | ray(f, r, 0, -1, by_rank);
      diag_attacks_table[s][i] = ray(f, r, 1, 1, by_file) | ray(f, r, -1, -1, by_file);
      anti_attacks_table[s][i] = ray(f, r, 1, -1, by_file) | ray(f, r, -1, 1, by_file);
    }
  }
}

ProbeMove* gen_moves(const Pos* pos, ProbeMove* moves) {
  const std::uint64_t own = pos->turn ? pos->white : pos->black;
  const std::uint64_t enemy = pos->turn ? pos->black : pos->white;
  const std::uint64_t occ = own | enemy;
  moves = gen_piece_moves(pos, moves, own, ~own);
  const unsigned colour = pos->turn ? 1 : 0;
  for (std::uint64_t b = pos->pawns & own; b; b = tb_pop_lsb(b)) {
    const unsigned s = tb_lsb(b);
    // The en passant square is empty and so absent from enemy, which is why this capture is added
    // separately. The test against 64 keeps the shift in bit defined.
    if (pos->ep != 0 && pos->ep < 64 && (tb_pawn_attacks(s, colour) & bit(pos->ep))) *moves++ = ProbeMove(s << 6 | pos->ep);
    std::uint64_t targets = tb_pawn_attacks(s, colour) & enemy;
    const unsigned push = pos->turn ? s + 8 : s - 8;  // a pawn never stands on its last rank
    if (push < 64 && !(occ & bit(push))) {
      targets |= bit(push);
      // Nested in the single push, so both squares must be empty. The rank test comes first and
      // keeps push2 on the board.
      const unsigned start_rank = pos->turn ? 1 : 6;
      const unsigned push2 = pos->turn ? s + 16 : s - 16;
      if (rank_of(s) == start_rank && !(occ & bit(push2))) targets |= bit(push2);
    }
    moves = add_pawn_moves(moves, s, targets);
  }
  return moves;
}

// Mirrors gen_moves with the enemy's squares as the mask and no pawn pushes, so a promotion
// without a capture is not produced here.
ProbeMove* gen_captures(const Pos* pos, ProbeMove* moves) {
  const std::uint64_t own = pos->turn ? pos->white : pos->black;
  const std::uint64_t enemy = pos->turn ? pos->black : pos->white;
  moves = gen_piece_moves(pos, moves, own, enemy);
  const unsigned colour = pos->turn ? 1 : 0;
  for (std::uint64_t b = pos->pawns & own; b; b = tb_pop_lsb(b)) {
    const unsigned s = tb_lsb(b);
    if (pos->ep != 0 && pos->ep < 64 && (tb_pawn_attacks(s, colour) & bit(pos->ep))) *moves++ = ProbeMove(s << 6 | pos->ep);
    moves = add_pawn_moves(moves, s, tb_pawn_attacks(s, colour) & enemy);
  }
  return moves;
}

bool do_move(Pos* dst, const Pos* src, ProbeMove move) {
  const unsigned from = move_from(move), to = move_to(move);
  const unsigned promotes = move_promotes(move);
  const std::uint64_t from_bit = bit(from), to_bit = bit(to);
  std::uint64_t Pos::*const boards[8] = {&Pos::white, &Pos::black, &Pos::kings, &Pos::queens,
                                         &Pos::rooks, &Pos::bishops, &Pos::knights, &Pos::pawns};
  dst->turn = !src->turn;
  dst->ep = 0;
  for (auto board : boards) {
    // Each board drops both squares and sets the target if it held the origin. A captured piece
    // thus vanishes from its colour and type boards while the mover's two boards are updated by
    // the same line.
    const std::uint64_t b = src->*board;
    dst->*board = (b & ~from_bit & ~to_bit) | ((b & from_bit) ? to_bit : 0);
  }
  if (promotes != PROMOTES_NONE) {
    // The loop has already carried the pawn to the target, so the colour board is right and only
    // the type changes.
    dst->pawns &= ~to_bit;
    switch (promotes) {
      case PROMOTES_QUEEN: dst->queens |= to_bit; break;
      case PROMOTES_ROOK: dst->rooks |= to_bit; break;
      case PROMOTES_BISHOP: dst->bishops |= to_bit; break;
      default: dst->knights |= to_bit; break;
    }
    dst->rule50 = 0;
  } else if (src->pawns & from_bit) {
    dst->rule50 = 0;
    if ((src->white & from_bit) && rank_of(from) == 1 && rank_of(to) == 3) {
      // The square is recorded only if an enemy pawn stands ready to capture onto it. A white
      // pawn's attacks from that square find such pawns: after 12 to 28 the square is 20, and
      // black pawns are sought on 27 and 29.
      if (tb_pawn_attacks(from + 8, 1) & src->pawns & src->black) dst->ep = std::uint8_t(from + 8);
    } else if ((src->black & from_bit) && rank_of(from) == 6 && rank_of(to) == 4) {
      if (tb_pawn_attacks(from - 8, 0) & src->pawns & src->white) dst->ep = std::uint8_t(from - 8);
    } else if (src->ep != 0 && to == src->ep) {
      // The captured pawn is not on the target square, so the loop has left it in place. White
      // capturing onto 43 removes the pawn on 35.
      const std::uint64_t taken = bit(src->turn ? to - 8 : to + 8);
      dst->white &= ~taken;
      dst->black &= ~taken;
      dst->pawns &= ~taken;
    }
  } else {
    dst->rule50 = ((src->white | src->black) & to_bit) ? 0 : std::uint8_t(src->rule50 + 1);
  }
  // dst is filled even when the result is false, so the caller has to discard it then.
  return is_legal(dst);
}

// Looks outwards from the king of the side to move: if a rook on its square would hit an enemy
// rook or queen, that piece hits the king too. Pawns need the king's own colour: a white king on 4
// is attacked by black pawns on 11 and 13.
bool is_check(const Pos* pos) {
  const std::uint64_t own = pos->turn ? pos->white : pos->black;
  const std::uint64_t them = pos->turn ? pos->black : pos->white;
  const std::uint64_t king = pos->kings & own;
  if (!king) return false;
  const unsigned s = tb_lsb(king);
  const std::uint64_t occ = pos->white | pos->black;
  return (tb_rook_attacks(s, occ) & (pos->rooks | pos->queens) & them) ||
         (tb_bishop_attacks(s, occ) & (pos->bishops | pos->queens) & them) ||
         (tb_knight_attacks(s) & pos->knights & them) ||
         (tb_pawn_attacks(s, pos->turn ? 1 : 0) & pos->pawns & them);
}

// Tests the king of the side that has just moved, so the colours are the reverse of is_check, and
// adjacent kings are refused as well. A missing king counts as illegal.
bool is_legal(const Pos* pos) {
  const std::uint64_t moved = pos->turn ? pos->black : pos->white;
  const std::uint64_t attackers = pos->turn ? pos->white : pos->black;
  const std::uint64_t king = pos->kings & moved;
  if (!king) return false;
  const unsigned s = tb_lsb(king);
  const std::uint64_t occ = pos->white | pos->black;
  return !((tb_king_attacks(s) & pos->kings & attackers) ||
           (tb_rook_attacks(s, occ) & (pos->rooks | pos->queens) & attackers) ||
           (tb_bishop_attacks(s, occ) & (pos->bishops | pos->queens) & attackers) ||
           (tb_knight_attacks(s) & pos->knights & attackers) ||
           (tb_pawn_attacks(s, pos->turn ? 0 : 1) & pos->pawns & attackers));
}

// Adds one factor per piece, modulo 2^64, so the key depends on the piece counts and not on their
// squares. Kings are left out, so bare kings give 0. init_tb forms its keys by the same sum; the
// two must change together or lookups would miss.
std::uint64_t calc_key(const Pos* pos, bool mirror) {
  const std::uint64_t sides[2] = {mirror ? pos->black : pos->white, mirror ? pos->white : pos->black};
  std::uint64_t key = 0;
  for (int c = 0; c < 2; c++) {
    const std::uint64_t pieces[5] = {pos->queens, pos->rooks, pos->bishops, pos->knights, pos->pawns};
    for (int t = 0; t < 5; t++) key += tb_pop_count(sides[c] & pieces[t]) * material_key_factors[c][t];
  }
  return key;
}

}  // namespace tablebase
