/*
 * Holds the vector forms of the row update and of the clipped dot product to the scalar forms,
 * over 128 values at a time. Two tests compare the forms on random and extreme data, while the
 * others pin results to literal numbers, so that agreement alone is not taken as proof.
 */
#include "network/vector_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

// Compiled once per instruction level: the vector forms of that level must give
// the scalar forms' bits.

namespace {

constexpr std::size_t N = 128;

// Storage one element past an aligned start, so vector loads of it are misaligned.
struct Misaligned {
  // The data starts one 2-byte element past a 64-byte boundary, so it is misaligned for 16-, 32-
  // and 64-byte vectors alike. The extra element keeps all N values in bounds.
  alignas(64) std::array<std::int16_t, N + 1> storage{};
  std::int16_t* data() { return storage.data() + 1; }
};

std::vector<std::int16_t> Values(std::mt19937& rng, int kind) {
  std::vector<std::int16_t> values(N);
  for (std::size_t k = 0; k < N; ++k) {
    switch (kind) {
      case 0: values[k] = static_cast<std::int16_t>(rng()); break;
      case 1: values[k] = 32767; break;
      case 2: values[k] = -32768; break;
      // Values within three of either limit, 32764 to 32767 or -32768 to -32765, where a small sum
      // already wraps.
      default: values[k] = static_cast<std::int16_t>(rng() % 2 ? 32767 - rng() % 4 : -32768 + rng() % 4); break;
    }
  }
  return values;
}

}  // namespace

TEST(VectorKernels, UseTheWidthOfThisBuild) { EXPECT_EQ(vector_kernels::Lanes, BREVAND_EXPECTED_LANES); }

TEST(VectorKernels, RowUpdatesEqualScalarOnRandomAndExtremeValues) {
  std::mt19937 rng(3);
  for (int round = 0; round < 400; ++round) {
    const int kind = round % 4;
    Misaligned acc;
    const std::vector<std::int16_t> start = Values(rng, kind);
    std::copy(start.begin(), start.end(), acc.data());
    std::vector<std::vector<std::int16_t>> rows;
    for (int r = 0; r < 8; ++r) rows.push_back(Values(rng, (kind + r) % 4));

    vector_kernels::RowUpdate update;
    // The counts step at different rates, so each 100 rounds pair every count of added rows from 0
    // to 4 with every count of removed rows, for all four kinds. Round 47 has kind 3, one added
    // row (47 / 4 = 11, 11 % 5 = 1) and two removed rows.
    update.AddedCount = static_cast<std::size_t>(round / 4 % 5);
    update.RemovedCount = static_cast<std::size_t>(round / 20 % 5);
    for (std::size_t r = 0; r < update.AddedCount; ++r) update.Added[r] = rows[r].data();
    for (std::size_t r = 0; r < update.RemovedCount; ++r) update.Removed[r] = rows[4 + r].data();

    std::vector<std::int16_t> expected = start;
    vector_kernels::UpdateRowsScalar<N>(expected.data(), update);
    vector_kernels::UpdateRows<N>(acc.data(), update);
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), acc.data())) << "round " << round;
  }
}

TEST(VectorKernels, ScalarRowUpdateWrapsAndNeverSaturates) {
  std::vector<std::int16_t> acc(N, 32767);
  const std::vector<std::int16_t> one(N, 1);
  const std::vector<std::int16_t> most(N, 32767);
  vector_kernels::RowUpdate update;
  update.Added[0] = one.data();
  update.AddedCount = 1;
  vector_kernels::UpdateRowsScalar<N>(acc.data(), update);
  EXPECT_EQ(acc[0], -32768);
  // AddedCount is still 1, so this replaces the earlier row instead of adding a second.
  update.Added[0] = most.data();
  update.Removed[0] = one.data();
  update.RemovedCount = 1;
  vector_kernels::UpdateRowsScalar<N>(acc.data(), update);  // -32768 + 32767 - 1
  EXPECT_EQ(acc[N - 1], -2);
}

TEST(VectorKernels, ReluDotEqualsScalarOnRandomAndExtremeValues) {
  std::mt19937 rng(5);
  for (int round = 0; round < 400; ++round) {
    Misaligned acc;
    Misaligned weights;
    const std::vector<std::int16_t> a = Values(rng, round % 4);
    // The two kinds step at different rates, so every 16 rounds cover all 16 pairings.
    const std::vector<std::int16_t> w = Values(rng, round / 4 % 4);
    std::copy(a.begin(), a.end(), acc.data());
    std::copy(w.begin(), w.end(), weights.data());
    ASSERT_EQ(vector_kernels::ReluDot<N>(acc.data(), weights.data()),
              vector_kernels::ReluDotScalar<N>(acc.data(), weights.data()))
        << "round " << round;
  }
}

TEST(VectorKernels, ReluDotClipsAtZeroAndWrapsIn32Bits) {
  struct Case {
    std::int16_t acc;
    std::int16_t weight;
    std::int32_t expected;  // sum over 128 lanes, modulo 2^32
  };
  // Negative accumulators count as 0: unclipped, -1 x 5 would sum to -640. For 32767 x -32768 the
  // full sum is -137434759168, and adding 2^37, a multiple of 2^32, leaves 4194304.
  const Case cases[] = {
      {-32768, -32768, 0},
      {-1, 5, 0},
      {1, -32768, -32768 * 128},
      {32767, 32767, -8388480},  // 128 x 32767^2 modulo 2^32
      {32767, -32768, 4194304},
  };
  for (const Case& c : cases) {
    const std::vector<std::int16_t> acc(N, c.acc);
    const std::vector<std::int16_t> weights(N, c.weight);
    EXPECT_EQ(vector_kernels::ReluDotScalar<N>(acc.data(), weights.data()), c.expected) << c.acc << " x " << c.weight;
    EXPECT_EQ(vector_kernels::ReluDot<N>(acc.data(), weights.data()), c.expected) << c.acc << " x " << c.weight;
  }
}
