#pragma once

// The Syzygy endgame tablebase prober, as the rest of the engine sees it.
//
// Inputs of both probes are eight bitboards (bit n = square n, a1 = 0, h8 = 63):
//   white    all white pieces         black    all black pieces
//   kings    both kings               queens   queens of both colours
//   rooks, bishops, knights, pawns    likewise, both colours
// then the fifty-move counter, the en passant target square (0, or any value
// above 63, for none) and the side to move (true: white). From the engine's
// twelve piece boards: white = the union of the six white boards, kings =
// white king | black king, and so on.
//
// A position that cannot occur (not one king each, a pawn on the first or last
// rank, overlapping boards, the side not to move in check, an en passant
// square without a pawn that just passed it, more than seven pieces) fails.

#include <cstdint>
#include <string>

// Reads the directory list (directories separated by ";"; "<empty>" or "" for
// none), releases the tables of the previous list and registers those found.
// Prints "info string Found ... tablebase files." when directories are given.
// Never call it while a probe may run. Returns 1.
int tb_init(const std::string& paths);

// Largest number of pieces, kings included, of a registered table; 0 when none.
extern unsigned TB_LARGEST;

// Result of either probe when it fails.
constexpr unsigned TB_PROBE_FAILED = 0xFFFFFFFFu;

// WDL + 2, from the side to move's view: the result of tb_probe_wdl_impl, and
// bits 0-3 of the root result.
constexpr unsigned TB_LOSS = 0;
constexpr unsigned TB_BLESSED_LOSS = 1;  // lost, but drawn by the fifty-move rule
constexpr unsigned TB_DRAW = 2;
constexpr unsigned TB_CURSED_WIN = 3;  // won, but drawn by the fifty-move rule
constexpr unsigned TB_WIN = 4;

// Fields of the root result.
constexpr unsigned TB_ROOT_WDL_SHIFT = 0, TB_ROOT_WDL_MASK = 0x0000000Fu;
constexpr unsigned TB_ROOT_TO_SHIFT = 4, TB_ROOT_TO_MASK = 0x000003F0u;
constexpr unsigned TB_ROOT_FROM_SHIFT = 10, TB_ROOT_FROM_MASK = 0x0000FC00u;
constexpr unsigned TB_ROOT_PROMOTES_SHIFT = 16, TB_ROOT_PROMOTES_MASK = 0x00070000u;
constexpr unsigned TB_ROOT_EP_SHIFT = 19, TB_ROOT_EP_MASK = 0x00080000u;
constexpr unsigned TB_ROOT_DTZ_SHIFT = 20, TB_ROOT_DTZ_MASK = 0xFFF00000u;  // magnitude of the root's DTZ

// Promotion codes of the root result's move.
constexpr unsigned TB_PROMOTES_NONE = 0;
constexpr unsigned TB_PROMOTES_QUEEN = 1;
constexpr unsigned TB_PROMOTES_ROOK = 2;
constexpr unsigned TB_PROMOTES_BISHOP = 3;
constexpr unsigned TB_PROMOTES_KNIGHT = 4;

// Interior probe: WDL + 2, or TB_PROBE_FAILED. The search passes rule50 0.
unsigned tb_probe_wdl_impl(std::uint64_t white, std::uint64_t black, std::uint64_t kings, std::uint64_t queens,
                           std::uint64_t rooks, std::uint64_t bishops, std::uint64_t knights, std::uint64_t pawns,
                           unsigned rule50, unsigned ep, bool turn);

// Root probe: the move to play from the DTZ tables, packed with the root's
// value (fields above), or TB_PROBE_FAILED. A stalemate gives TB_DRAW in bits
// 0-3 and no move (all other bits 0); a checkmated root fails.
unsigned tb_probe_root_impl(std::uint64_t white, std::uint64_t black, std::uint64_t kings, std::uint64_t queens,
                            std::uint64_t rooks, std::uint64_t bishops, std::uint64_t knights, std::uint64_t pawns,
                            unsigned rule50, unsigned ep, bool turn);
