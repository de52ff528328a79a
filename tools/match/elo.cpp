/*
 * Turns match results into an Elo difference with an error interval: the interval is built on the
 * score fraction, and its ends are then converted separately, so it need not be symmetric in Elo.
 */
#include "tools/match/elo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

double MatchScore::Fraction() const {
  const int games = Games();
  return games == 0 ? 0.5 : (Wins + 0.5 * Draws) / games;
}

double EloFromFraction(double p) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  if (p <= 0) return -kInf;
  if (p >= 1) return kInf;
  // A fraction of 0.75 gives 1/0.75 - 1 = 0.333 and so about +190.8.
  return -400.0 * std::log10(1.0 / p - 1.0);
}

EloEstimate EstimateElo(const MatchScore& score) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const int games = score.Games();
  if (games == 0) return {0, -kInf, kInf};
  const double n = games;
  const double p = score.Fraction();
  const double variance =
      (score.Wins * (1 - p) * (1 - p) + score.Draws * (0.5 - p) * (0.5 - p) + score.Losses * p * p) / n;
  // With 30 wins, 40 draws and 30 losses, p is 0.5, the variance 0.15 and the margin about 0.076,
  // or roughly 53 Elo either way.
  const double margin = 1.96 * std::sqrt(variance) / std::sqrt(n);
  return {EloFromFraction(p), EloFromFraction(std::max(0.0, p - margin)), EloFromFraction(std::min(1.0, p + margin))};
}

std::string FormatElo(double elo) {
  if (std::isinf(elo)) return elo > 0 ? "+inf" : "-inf";
  char text[32];
  // Rounds first, so that a tiny negative value does not print as "-0.0".
  const double rounded = std::round(elo * 10) / 10;
  std::snprintf(text, sizeof text, rounded == 0 ? "%.1f" : "%+.1f", rounded == 0 ? 0.0 : rounded);
  return text;
}
