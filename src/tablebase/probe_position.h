#pragma once

// The prober's own compact position and its move generation. Private to the
// tablebase folder; the rest of the engine goes through tablebase.h.

#include <cstdint>

namespace tablebase {

// Squares a1 = 0 .. h8 = 63. white/black are disjoint, the six piece boards
// are disjoint and together equal white | black, each side has one king.
struct Pos {
  std::uint64_t white;
  std::uint64_t black;
  std::uint64_t kings;
  std::uint64_t queens;
  std::uint64_t rooks;
  std::uint64_t bishops;
  std::uint64_t knights;
  std::uint64_t pawns;
  std::uint8_t rule50;
  std::uint8_t ep;  // 0 for none: a1 is never an en passant square
  bool turn;        // true: white to move
};

// Bits 0-5 to square, 6-11 from square, 12-14 promotion code.
using ProbeMove = std::uint16_t;

constexpr int PROMOTES_NONE = 0;
constexpr int PROMOTES_QUEEN = 1;
constexpr int PROMOTES_ROOK = 2;
constexpr int PROMOTES_BISHOP = 3;
constexpr int PROMOTES_KNIGHT = 4;

constexpr unsigned move_to(ProbeMove m) { return m & 63u; }
constexpr unsigned move_from(ProbeMove m) { return (m >> 6) & 63u; }
constexpr unsigned move_promotes(ProbeMove m) { return (m >> 12) & 7u; }

// WDL values, from the side to move's view.
constexpr int WDL_LOSS = -2;
constexpr int WDL_BLESSED_LOSS = -1;
constexpr int WDL_DRAW = 0;
constexpr int WDL_CURSED_WIN = 1;
constexpr int WDL_WIN = 2;

// Room the generators need for positions of at most seven pieces.
constexpr int MAX_MOVES = 200;
constexpr int MAX_CAPTURES = 64;
constexpr int MAX_PIECES = 7;

unsigned tb_lsb(std::uint64_t b);
std::uint64_t tb_pop_lsb(std::uint64_t b);
unsigned tb_pop_count(std::uint64_t b);

std::uint64_t tb_king_attacks(unsigned sq);
std::uint64_t tb_knight_attacks(unsigned sq);
std::uint64_t tb_pawn_attacks(unsigned sq, unsigned colour);  // colour 1 white, 0 black
std::uint64_t tb_rook_attacks(unsigned sq, std::uint64_t occupied);
std::uint64_t tb_bishop_attacks(unsigned sq, std::uint64_t occupied);
std::uint64_t tb_queen_attacks(unsigned sq, std::uint64_t occupied);

// Fills the attack tables; tb_init runs it once before any probe.
void init_attack_tables();

// Pseudo-legal moves (no castling), written from `moves` on; returns one past
// the last. gen_captures writes captures, en passant and capturing promotions.
ProbeMove* gen_moves(const Pos* pos, ProbeMove* moves);
ProbeMove* gen_captures(const Pos* pos, ProbeMove* moves);

// Copy-make: fills dst (never the same object as src) and returns
// is_legal(dst).
bool do_move(Pos* dst, const Pos* src, ProbeMove move);

bool is_check(const Pos* pos);
bool is_legal(const Pos* pos);

// Material key; with mirror, the key of the position with colours exchanged.
std::uint64_t calc_key(const Pos* pos, bool mirror);

// Multipliers of the material key: [side][Q, R, B, N, P], side 0 counted as
// white. Table names are keyed with the same numbers.
inline constexpr std::uint64_t material_key_factors[2][5] = {
    {0xA3EC1ABC71E90863ull, 0x985DEB9FC49333F9ull, 0xAADC1A2BE446234Dull,
     0xD2FB81862830191Full, 0xEC0ADE190C0F6003ull},
    {0xD6E4E47D24962951ull, 0xFD7866B439B94495ull, 0xD5A4C95928F2FBE3ull,
     0xBAEB854CD3259441ull, 0xA24F0F571BB202E7ull},
};

}  // namespace tablebase
