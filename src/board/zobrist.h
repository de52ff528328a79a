#pragma once

#include <cstdint>
#include <vector>

// Index piece * 64 + square (0-767), then white to move (768), the castling rights
// WK WQ BK BQ (769-772) and the en passant file (773-780).
constexpr unsigned ZOBRIST_SIDE = 768;
constexpr unsigned ZOBRIST_WHITE_KING_CASTLE = 769;
constexpr unsigned ZOBRIST_WHITE_QUEEN_CASTLE = 770;
constexpr unsigned ZOBRIST_BLACK_KING_CASTLE = 771;
constexpr unsigned ZOBRIST_BLACK_QUEEN_CASTLE = 772;
constexpr unsigned ZOBRIST_EN_PASSANT = 773;
constexpr unsigned ZOBRIST_KEY_COUNT = 781;

// Empty until ZobristInit, constant afterwards.
extern std::vector<std::uint64_t> ZobristTable;

// Fills ZobristTable with the first 781 outputs of MT19937-64 seeded by init_by_array64
// with {0x12345, 0x23456, 0x34567, 0x45678}.
void ZobristInit();
