#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board_types.h"
#include "board/move.h"

// Everything about a position but the pieces. An en passant square counts only when it
// is at most 63 compared as unsigned: 64 (after reset) and -1 (after "-" or any move but
// a double push) both mean none.
struct BoardParamiterData {
  std::int32_t CaptureSquare = -1;
  std::int32_t EnPassantSquare = 64;
  std::int32_t FiftyMoveCount = 0;
  std::int32_t TurnCount = 1;
  bool CurrentTurn = WHITE;
  bool WhiteKingCastle = false;
  bool WhiteQueenCastle = false;
  bool BlackKingCastle = false;
  bool BlackQueenCastle = false;
  // Rounds the record up to 24 bytes, so that saving and restoring it copy whole words
  // instead of overlapping pieces (which defeats store forwarding in make and unmake).
  std::uint8_t Unused[3] = {};

  bool operator==(const BoardParamiterData&) const = default;
};

// Counters step by one per ply; they wrap instead of overflowing (a FEN may start them
// anywhere in the signed 32-bit range).
constexpr std::int32_t NextCount(std::int32_t count) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u);
}

class BoardParamiters : public BoardParamiterData {
 public:
  virtual ~BoardParamiters() = 0;

  void InitParamiters() {
    PreviousParams.clear();
    static_cast<BoardParamiterData&>(*this) = BoardParamiterData();
  }
  void SaveParamiters() { PreviousParams.push_back(*this); }
  void RestorePreviousParamiters() {
    static_cast<BoardParamiterData&>(*this) = PreviousParams.back();
    PreviousParams.pop_back();
  }
  const BoardParamiterData& GetPreviousParamiters() const { return PreviousParams.back(); }
  void NextTurn() { CurrentTurn = !CurrentTurn; }

  // Drops the rights of a king or rook that leaves, or is captured on, its home square.
  void UpdateCastleRights(Move move) {
    constexpr std::uint64_t e1 = 1ULL << 4, a1 = 1ULL << 0, h1 = 1ULL << 7;
    constexpr std::uint64_t e8 = 1ULL << 60, a8 = 1ULL << 56, h8 = 1ULL << 63;
    const std::uint64_t touched = (std::uint64_t{1} << move.GetFrom()) | (std::uint64_t{1} << move.GetTo());
    if (!(touched & (e1 | a1 | h1 | e8 | a8 | h8))) return;
    WhiteKingCastle = WhiteKingCastle && !(touched & (e1 | h1));
    WhiteQueenCastle = WhiteQueenCastle && !(touched & (e1 | a1));
    BlackKingCastle = BlackKingCastle && !(touched & (e8 | h8));
    BlackQueenCastle = BlackQueenCastle && !(touched & (e8 | a8));
  }

  // Reads FEN fields 2-6 (side, castling, en passant, half-move clock, full-move number)
  // into params; false when a counter is not a number in the signed 32-bit range.
  // Writes params only on success.
  static bool InitialiseParamitersFromFen(const std::vector<std::string>& fields, BoardParamiterData& params);

  std::vector<BoardParamiterData> PreviousParams;
};

inline BoardParamiters::~BoardParamiters() = default;
