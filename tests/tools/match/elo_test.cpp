/*
 * Checks the step from a match score to an Elo difference, the interval around it and its printed
 * form. A score fraction of 0 or 1 has no finite Elo, so infinities are expected values here.
 * Finite ones are compared within 0.001, since the tables hold four decimals.
 */
#include "tools/match/elo.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Elo, FromFraction) {
  struct Case {
    double P, Elo;
  };
  // The values follow 400 * log10(p / (1 - p)): p 0.75 gives 400 * log10(3), about 190.85.
  constexpr Case cases[] = {{0.5, 0.0},      {0.75, 190.8485}, {0.25, -190.8485}, {0.6, 70.4365},
                            {0.9, 381.6970}, {0.0, -kInf},     {1.0, kInf}};
  for (const Case& c : cases) {
    // The difference of two equal infinities is NaN, which no tolerance accepts, so infinities are
    // compared exactly.
    if (std::isinf(c.Elo))
      EXPECT_EQ(EloFromFraction(c.P), c.Elo) << c.P;
    else
      EXPECT_NEAR(EloFromFraction(c.P), c.Elo, 1e-3) << c.P;
  }
}

TEST(Elo, EstimateWithInterval) {
  struct Case {
    MatchScore Score;
    double Elo, Low, High;
  };
  const Case cases[] = {
      // Per-game variance from the three outcomes: 6/2/2 has p 0.7, sd 0.4.
      {{6, 2, 2}, 147.1907, -33.4025, 504.0493},
      {{3, 4, 3}, 0.0, -181.7485, 181.7485},
      {{5, 5, 0}, 190.8485, 66.8597, 391.4722},
      // The lower bound of p falls below 0.
      {{1, 0, 9}, -381.6970, -kInf, -158.9823},
      // All draws: no spread at all.
      {{0, 8, 0}, 0.0, 0.0, 0.0},
      // A clean sweep either way.
      {{4, 0, 0}, kInf, kInf, kInf},
      {{0, 0, 4}, -kInf, -kInf, -kInf},
      // No games: nothing known.
      {{0, 0, 0}, 0.0, -kInf, kInf},
  };
  for (const Case& c : cases) {
    const EloEstimate estimate = EstimateElo(c.Score);
    const auto near = [](double actual, double expected) {
      return std::isinf(expected) ? actual == expected : std::abs(actual - expected) < 1e-3;
    };
    EXPECT_TRUE(near(estimate.Elo, c.Elo) && near(estimate.Low, c.Low) && near(estimate.High, c.High))
        << c.Score.Wins << "/" << c.Score.Draws << "/" << c.Score.Losses << ": " << estimate.Elo << " [" << estimate.Low
        << ", " << estimate.High << "]";
  }
}

TEST(Elo, Format) {
  EXPECT_EQ(FormatElo(147.19), "+147.2");
  EXPECT_EQ(FormatElo(-33.4025), "-33.4");
  EXPECT_EQ(FormatElo(0.0), "0.0");
  // A value that rounds to zero is printed without its sign, not as "-0.0".
  EXPECT_EQ(FormatElo(-0.01), "0.0");
  EXPECT_EQ(FormatElo(kInf), "+inf");
  EXPECT_EQ(FormatElo(-kInf), "-inf");
}

}  // namespace
