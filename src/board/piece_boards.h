#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/board_types.h"

// The twelve piece bitboards, indexed by piece (black pawn first, white king last). In a
// valid position they are pairwise disjoint and each colour has exactly one king.
struct BitBoardData {
  std::uint64_t Boards[N_PIECES] = {};

  std::uint64_t GetPieceBB(unsigned piece) const { return Boards[piece]; }
  std::uint64_t GetPieceBB(PieceTypes type, bool colour) const { return Boards[Piece(type, colour)]; }

  // The piece on a square, or NO_PIECE; the lowest board that holds it wins.
  unsigned GetSquare(unsigned square) const {
    const unsigned black = GetSquare(square, BLACK);
    return black != NO_PIECE ? black : GetSquare(square, WHITE);
  }

  // The piece of one colour on a square, or NO_PIECE. Make and unmake know which colour
  // to look for, which halves the boards to test.
  unsigned GetSquare(unsigned square, bool colour) const {
    const unsigned first = colour == WHITE ? 6 : 0;
    const std::uint64_t bit = std::uint64_t{1} << square;
    unsigned piece = NO_PIECE;
    for (unsigned t = 6; t-- > 0;)
      if (Boards[first + t] & bit) piece = first + t;
    return piece;
  }

  std::uint64_t GetBlackPieces() const {
    return Boards[0] | Boards[1] | Boards[2] | Boards[3] | Boards[4] | Boards[5];
  }
  std::uint64_t GetWhitePieces() const {
    return Boards[6] | Boards[7] | Boards[8] | Boards[9] | Boards[10] | Boards[11];
  }
  std::uint64_t GetPiecesColour(bool colour) const { return colour ? GetWhitePieces() : GetBlackPieces(); }
  std::uint64_t GetAllPieces() const { return GetBlackPieces() | GetWhitePieces(); }
  std::uint64_t GetEmptySquares() const { return ~GetAllPieces(); }

  unsigned GetKing(bool colour) const { return LSB(Boards[Piece(KING, colour)]); }

  bool IsEmpty(unsigned square) const { return (GetAllPieces() & SquareBB[square]) == 0; }
  bool IsOccupied(unsigned square) const { return !IsEmpty(square); }
  bool IsOccupied(unsigned square, bool colour) const { return (GetPiecesColour(colour) & SquareBB[square]) != 0; }

  void ClearSquare(unsigned square) {
    const std::uint64_t keep = ~SquareBB[square];
    for (auto& board : Boards) board &= keep;
  }
  // Leaves the square empty when piece is NO_PIECE.
  void SetSquare(unsigned square, unsigned piece) {
    ClearSquare(square);
    if (piece < N_PIECES) Boards[piece] |= SquareBB[square];
  }

  bool operator==(const BitBoardData&) const = default;
};

// The current boards and the boards before every move made, newest last.
class BitBoard : public BitBoardData {
 public:
  virtual ~BitBoard() = 0;

  void SaveBoard() { PreviousBoards.push_back(*this); }
  void RestorePreviousBoard() {
    static_cast<BitBoardData&>(*this) = PreviousBoards.back();
    PreviousBoards.pop_back();
  }
  const BitBoardData& GetPreviousBoard() const { return PreviousBoards.back(); }
  void ResetBoard() {
    PreviousBoards.clear();
    static_cast<BitBoardData&>(*this) = BitBoardData();
  }

  // Reads a FEN placement field (fields[0]) into boards; false on a character outside
  // the twelve piece letters, the digits 1-8 and '/'. Writes boards only on success.
  static bool InitialiseBoardFromFen(const std::vector<std::string>& fields, BitBoardData& boards);

  std::vector<BitBoardData> PreviousBoards;
};

inline BitBoard::~BitBoard() = default;
