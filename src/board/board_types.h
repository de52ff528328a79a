#pragma once

#include <cstdint>

// Squares are 0..63 with a1 = 0, h1 = 7, a8 = 56: square = rank * 8 + file.
// Colours travel as booleans (true = white); pieces are colour * 6 + type.

constexpr bool BLACK = false;
constexpr bool WHITE = true;

enum PieceTypes : unsigned { PAWN = 0, KNIGHT = 1, BISHOP = 2, ROOK = 3, QUEEN = 4, KING = 5 };

enum Pieces : unsigned {
  BLACK_PAWN = 0,
  BLACK_KNIGHT = 1,
  BLACK_BISHOP = 2,
  BLACK_ROOK = 3,
  BLACK_QUEEN = 4,
  BLACK_KING = 5,
  WHITE_PAWN = 6,
  WHITE_KNIGHT = 7,
  WHITE_BISHOP = 8,
  WHITE_ROOK = 9,
  WHITE_QUEEN = 10,
  WHITE_KING = 11,
  NO_PIECE = 12,
};

constexpr unsigned N_PIECES = 12;

constexpr unsigned Piece(PieceTypes type, bool colour) { return (colour ? 6u : 0u) + type; }
constexpr bool ColourOfPiece(unsigned piece) { return piece / 6 != 0; }

constexpr unsigned GetFile(unsigned square) { return square & 7; }
constexpr unsigned GetRank(unsigned square) { return square >> 3; }
constexpr unsigned GetPosition(unsigned file, unsigned rank) { return rank * 8 + file; }
// Line in the a1-h8 direction: 0 is a8, 7 the long diagonal, 14 is h1.
constexpr unsigned GetDiagonal(unsigned square) { return 7 + GetFile(square) - GetRank(square); }
// Line in the a8-h1 direction: 0 is h8, 7 the long anti-diagonal, 14 is a1.
constexpr unsigned GetAntiDiagonal(unsigned square) { return 14 - (GetFile(square) + GetRank(square)); }
constexpr unsigned AbsFileDiff(unsigned a, unsigned b) {
  return GetFile(a) > GetFile(b) ? GetFile(a) - GetFile(b) : GetFile(b) - GetFile(a);
}
constexpr unsigned AbsRankDiff(unsigned a, unsigned b) {
  return GetRank(a) > GetRank(b) ? GetRank(a) - GetRank(b) : GetRank(b) - GetRank(a);
}
