/*
 * Builds the FEN text from left to right in one string, taking all but the full-move number from
 * the position.
 */
#include "tools/common/fen_text.h"

std::string FenText(const Position& position, std::int32_t fullMoveNumber) {
  std::string fen;
  // FEN begins with the eighth rank, squares 56 to 63; the signed counter can pass below zero to
  // end the loop.
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (unsigned file = 0; file < 8; ++file) {
      const unsigned piece = position.GetSquare(static_cast<unsigned>(rank) * 8 + file);
      if (piece == NO_PIECE) {
        ++empty;
        continue;
      }
      // A lone king on e1 gives "4K" here and the closing "3" after the loop.
      if (empty > 0) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += PieceToChar(piece);
    }
    if (empty > 0) fen += static_cast<char>('0' + empty);
    if (rank > 0) fen += '/';
  }
  fen += position.CurrentTurn == WHITE ? " w " : " b ";
  const std::size_t castling = fen.size();
  if (position.WhiteKingCastle) fen += 'K';
  if (position.WhiteQueenCastle) fen += 'Q';
  if (position.BlackKingCastle) fen += 'k';
  if (position.BlackQueenCastle) fen += 'q';
  if (fen.size() == castling) fen += '-';
  fen += ' ';
  const std::int32_t ep = position.EnPassantSquare;
  // The cast makes negative values large, so one comparison rejects both ends; square 20 gives
  // "e3".
  if (static_cast<std::uint32_t>(ep) <= 63) {
    fen += static_cast<char>('a' + (ep & 7));
    fen += static_cast<char>('1' + (ep >> 3));
  } else {
    fen += '-';
  }
  fen += ' ';
  fen += std::to_string(position.FiftyMoveCount);
  fen += ' ';
  fen += std::to_string(fullMoveNumber);
  return fen;
}
