/*
 * Makes random positions directly as network inputs, so tests need no data file. One generator,
 * seeded by the caller, drives all the choices.
 */
#include "trainer_test_support.h"

#include <array>
#include <random>

std::vector<TrainingSample> MaterialSamples(std::size_t count, std::uint64_t seed) {
  constexpr std::array<int, 6> Values = {100, 300, 300, 500, 900, 0};  // pawn .. king
  std::mt19937_64 random(seed);
  std::vector<TrainingSample> samples;
  for (std::size_t n = 0; n < count; ++n) {
    std::array<bool, 64> taken{};
    TrainingSample sample;
    const auto place = [&](unsigned kind, bool white) {
      unsigned square = 0;
      // Draws again until the square is free and, for a pawn, off the first and last ranks. With
      // at most 22 pieces a free square is always left.
      do {
        square = static_cast<unsigned>(random() % 64);
      } while (taken[square] || (kind == 0 && (square < 8 || square >= 56)));
      taken[square] = true;
      // A black king on h1 is 384 + 5 * 64 + 7 = 711.
      sample.inputs[sample.inputCount++] = static_cast<std::uint16_t>((white ? 0 : 384) + kind * 64 + square);
      sample.score += white ? Values[kind] : -Values[kind];
    };
    place(5, true);
    place(5, false);
    const std::size_t others = random() % 21;
    for (std::size_t p = 0; p < others; ++p) place(static_cast<unsigned>(random() % 5), random() % 2 == 0);
    sample.resultHalves = sample.score > 150 ? 2 : (sample.score < -150 ? 0 : 1);
    samples.push_back(sample);
  }
  return samples;
}
