#pragma once

#include <cstdint>
#include <string>

// The kind of a move, in bits 12-15 of its word. Bit 2 of the kind marks every capture,
// bit 3 every promotion, and (kind & 3) + 1 is the promoted piece type.
enum MoveFlag : unsigned {
  QUIET = 0,
  PAWN_DOUBLE_MOVE = 1,
  KING_CASTLE = 2,
  QUEEN_CASTLE = 3,
  CAPTURE = 4,
  EN_PASSANT = 5,
  KNIGHT_PROMOTION = 8,
  BISHOP_PROMOTION = 9,
  ROOK_PROMOTION = 10,
  QUEEN_PROMOTION = 11,
  KNIGHT_PROMOTION_CAPTURE = 12,
  BISHOP_PROMOTION_CAPTURE = 13,
  ROOK_PROMOTION_CAPTURE = 14,
  QUEEN_PROMOTION_CAPTURE = 15,
};

// An ordering score and a 16-bit move word: from in bits 0-5, to in bits 6-11, kind in
// bits 12-15. Word 0 is the empty move. Equality looks at the word only.
struct Move {
  std::int32_t OrderScore = 0;
  std::uint16_t Data = 0;

  constexpr Move() = default;
  constexpr explicit Move(std::uint16_t data) : Data(data) {}
  constexpr Move(unsigned from, unsigned to, unsigned flag)
      : Data(static_cast<std::uint16_t>((from & 0x3F) | (to & 0x3F) << 6 | (flag & 0xF) << 12)) {}

  constexpr unsigned GetFrom() const { return Data & 0x3Fu; }
  constexpr unsigned GetTo() const { return (Data >> 6) & 0x3Fu; }
  constexpr unsigned GetFlag() const { return Data >> 12; }
  constexpr void SetFrom(unsigned from) { Data = static_cast<std::uint16_t>((Data & ~0x3Fu) | (from & 0x3F)); }
  constexpr void SetTo(unsigned to) { Data = static_cast<std::uint16_t>((Data & ~0xFC0u) | (to & 0x3F) << 6); }
  constexpr void SetFlag(unsigned flag) { Data = static_cast<std::uint16_t>((Data & 0x0FFFu) | (flag & 0xF) << 12); }

  constexpr bool IsCapture() const { return (Data & 0x4000) != 0; }
  constexpr bool IsPromotion() const { return (Data & 0x8000) != 0; }
  constexpr bool IsUninitialized() const { return Data == 0; }
  constexpr void Reset() { *this = Move(); }

  constexpr bool operator==(const Move& other) const { return Data == other.Data; }

  // Appends the coordinate text (e2e4, b7a8q; the empty move is a1a1) to a line that the
  // caller writes whole.
  void Print(std::string& line) const;
};
