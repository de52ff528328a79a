#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__AVX2__) || defined(__SSE2__)
#include <immintrin.h>
#endif

// The two inner loops of the network: adding and subtracting weight rows on the
// accumulator, and the output's rectified dot product. Each has a scalar form,
// the reference, and a vector form for the build's instruction level. All of
// them wrap exactly (16-bit adds modulo 2^16, never saturating; 32-bit sums
// modulo 2^32), so every build computes the same bits.
namespace vector_kernels {

// Lanes of 16-bit values per vector step in this build (1: scalar only).
#if defined(__AVX2__)
inline constexpr std::size_t Lanes = 16;
#elif defined(__SSE2__)
inline constexpr std::size_t Lanes = 8;
#else
inline constexpr std::size_t Lanes = 1;
#endif

// The weight rows that one move adds to and removes from the accumulator.
struct RowUpdate {
  static constexpr std::size_t Capacity = 4;

  const std::int16_t* Added[Capacity] = {};
  const std::int16_t* Removed[Capacity] = {};
  std::size_t AddedCount = 0;
  std::size_t RemovedCount = 0;
};

// acc[k] += every added row[k] - every removed row[k], modulo 2^16.
template <std::size_t N>
inline void UpdateRowsScalar(std::int16_t* acc, const RowUpdate& update) {
  for (std::size_t k = 0; k < N; ++k) {
    std::uint16_t value = static_cast<std::uint16_t>(acc[k]);
    for (std::size_t r = 0; r < update.AddedCount; ++r) {
      value = static_cast<std::uint16_t>(value + static_cast<std::uint16_t>(update.Added[r][k]));
    }
    for (std::size_t r = 0; r < update.RemovedCount; ++r) {
      value = static_cast<std::uint16_t>(value - static_cast<std::uint16_t>(update.Removed[r][k]));
    }
    acc[k] = static_cast<std::int16_t>(value);
  }
}

// Sum over k of max(acc[k], 0) * weights[k], modulo 2^32.
template <std::size_t N>
inline std::int32_t ReluDotScalar(const std::int16_t* acc, const std::int16_t* weights) {
  std::uint32_t sum = 0;
  for (std::size_t k = 0; k < N; ++k) {
    const std::int32_t active = acc[k] > 0 ? acc[k] : 0;
    sum += static_cast<std::uint32_t>(active * static_cast<std::int32_t>(weights[k]));  // |product| < 2^30
  }
  return static_cast<std::int32_t>(sum);
}

// dst[k] = src[k], a vector at a time (the saved-accumulator stack's copies).
template <std::size_t N>
inline void CopyRow(std::int16_t* dst, const std::int16_t* src) {
#if defined(__AVX2__)
  static_assert(N % 16 == 0);
  for (std::size_t k = 0; k < N; k += 16) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + k)));
  }
#elif defined(__SSE2__)
  static_assert(N % 8 == 0);
  for (std::size_t k = 0; k < N; k += 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k)));
  }
#else
  for (std::size_t k = 0; k < N; ++k) dst[k] = src[k];
#endif
}

// The vector loop for a fixed number of rows, so that each step is straight-line
// code. Loads and stores are unaligned: callers need not align their arrays.
template <std::size_t N, std::size_t AddedCount, std::size_t RemovedCount>
inline void UpdateRowsFixed(std::int16_t* acc, const RowUpdate& update) {
#if defined(__AVX2__)
  static_assert(N % 16 == 0);
  for (std::size_t k = 0; k < N; k += 16) {
    __m256i value = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + k));
    for (std::size_t r = 0; r < AddedCount; ++r) {
      value = _mm256_add_epi16(value, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(update.Added[r] + k)));
    }
    for (std::size_t r = 0; r < RemovedCount; ++r) {
      value = _mm256_sub_epi16(value, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(update.Removed[r] + k)));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + k), value);
  }
#elif defined(__SSE2__)
  static_assert(N % 8 == 0);
  for (std::size_t k = 0; k < N; k += 8) {
    __m128i value = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + k));
    for (std::size_t r = 0; r < AddedCount; ++r) {
      value = _mm_add_epi16(value, _mm_loadu_si128(reinterpret_cast<const __m128i*>(update.Added[r] + k)));
    }
    for (std::size_t r = 0; r < RemovedCount; ++r) {
      value = _mm_sub_epi16(value, _mm_loadu_si128(reinterpret_cast<const __m128i*>(update.Removed[r] + k)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + k), value);
  }
#else
  RowUpdate fixed = update;
  fixed.AddedCount = AddedCount;
  fixed.RemovedCount = RemovedCount;
  UpdateRowsScalar<N>(acc, fixed);
#endif
}

// Dispatches on the row counts: a move adds one or two rows and removes one to
// three (moves 1+1, captures 1+2, castling 2+2, capturing promotions 1+2).
template <std::size_t N>
inline void UpdateRows(std::int16_t* acc, const RowUpdate& update) {
  static_assert(RowUpdate::Capacity == 4);
  switch (update.AddedCount * 8 + update.RemovedCount) {
    case 0 * 8 + 0: return;
    case 1 * 8 + 1: return UpdateRowsFixed<N, 1, 1>(acc, update);
    case 1 * 8 + 2: return UpdateRowsFixed<N, 1, 2>(acc, update);
    case 2 * 8 + 2: return UpdateRowsFixed<N, 2, 2>(acc, update);
    default: break;
  }
  // Any other mix, a row at a time.
  for (std::size_t r = 0; r < update.AddedCount; ++r) {
    RowUpdate one;
    one.Added[0] = update.Added[r];
    UpdateRowsFixed<N, 1, 0>(acc, one);
  }
  for (std::size_t r = 0; r < update.RemovedCount; ++r) {
    RowUpdate one;
    one.Removed[0] = update.Removed[r];
    UpdateRowsFixed<N, 0, 1>(acc, one);
  }
}

// The pairwise multiply-add (madd) is exact here: a clipped accumulator is never
// -32768, so a pair of products stays inside the signed 32-bit range.
template <std::size_t N>
inline std::int32_t ReluDot(const std::int16_t* acc, const std::int16_t* weights) {
#if defined(__AVX2__)
  static_assert(N % 16 == 0);
  const __m256i zero = _mm256_setzero_si256();
  __m256i sum = zero;
  for (std::size_t k = 0; k < N; k += 16) {
    const __m256i active = _mm256_max_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + k)), zero);
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + k));
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(active, w));
  }
  __m128i folded = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
#elif defined(__SSE2__)
  static_assert(N % 8 == 0);
  const __m128i zero = _mm_setzero_si128();
  __m128i folded = zero;
  for (std::size_t k = 0; k < N; k += 8) {
    const __m128i active = _mm_max_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + k)), zero);
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + k));
    folded = _mm_add_epi32(folded, _mm_madd_epi16(active, w));
  }
#endif
#if defined(__AVX2__) || defined(__SSE2__)
  folded = _mm_add_epi32(folded, _mm_shuffle_epi32(folded, _MM_SHUFFLE(1, 0, 3, 2)));
  folded = _mm_add_epi32(folded, _mm_shuffle_epi32(folded, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(folded);
#else
  return ReluDotScalar<N>(acc, weights);
#endif
}

}  // namespace vector_kernels
