/*
 * Turns square numbers into file letters and rank digits.
 */
#include "board/move.h"

void Move::Print(std::string& line) const {
  const unsigned from = GetFrom();
  const unsigned to = GetTo();
  line += static_cast<char>('a' + (from & 7));
  line += static_cast<char>('1' + (from >> 3));
  line += static_cast<char>('a' + (to & 7));
  line += static_cast<char>('1' + (to >> 3));
  // The low two flag bits pick the letter: 11 & 3 = 3 gives q.
  if (IsPromotion()) line += "nbrq"[GetFlag() & 3];
}
