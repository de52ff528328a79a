#pragma once

#include <string>

// Wins, draws and losses of one engine.
struct MatchScore {
  int Wins = 0;
  int Draws = 0;
  int Losses = 0;

  int Games() const { return Wins + Draws + Losses; }
  // Points per game, 0..1 (0.5 for no games).
  double Fraction() const;
};

// Elo difference and its 95% interval; infinite at a score of 0 or 1.
struct EloEstimate {
  double Elo = 0;
  double Low = 0;
  double High = 0;
};

// -400 log10(1/p - 1): minus infinity at p <= 0, plus infinity at p >= 1.
double EloFromFraction(double p);

// The score p from W/D/L, the per-game standard deviation from the three outcomes, and
// the interval Elo(p -+ 1.96 sd / sqrt(N)) with p's bounds kept inside 0..1. No games
// give 0 and an unbounded interval.
EloEstimate EstimateElo(const MatchScore& score);

// One decimal with a sign for nonzero values ("+12.3", "-4.0", "0.0"); "+inf", "-inf".
std::string FormatElo(double elo);
