/*
 * Adds, spreads and back-propagates rows of 128 numbers, with an AVX2 path chosen at compile time
 * and plain loops otherwise. In the AVX2 path the summing and adding kernels take 32 elements at a
 * time in four registers and run through all rows before moving on. The plain loops go row by row
 * instead, yet each element still meets the rows in the same order. Loads and stores are the
 * unaligned kind, so callers may pass pointers of any float or integer array.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

// Sums of 128-wide rows, the inner loops of training and quantisation. Written
// out with vector registers holding a block of the sum across all rows: left
// to itself the compiler interleaves the row loop and gives up vectorising.
namespace row_sums {

// The vector loops step by 32 or 8 and have no tail loop, so this must stay a multiple of 32. With
// 100, the block at j = 96 would touch elements up to 127.
inline constexpr std::size_t Width = 128;

// out = first + rows[0] + ... + rows[count - 1], element by element, in this order.
inline void SumRows(float* out, const float* first, const float* const* rows, std::size_t count) {
#if defined(__AVX2__)
  // A count of 0 leaves a copy of first. out may be the same array as first, but not one of the
  // rows: the plain path overwrites out before it reads them.
  for (std::size_t j = 0; j < Width; j += 32) {
    __m256 a = _mm256_loadu_ps(first + j);
    __m256 b = _mm256_loadu_ps(first + j + 8);
    __m256 c = _mm256_loadu_ps(first + j + 16);
    __m256 d = _mm256_loadu_ps(first + j + 24);
    for (std::size_t r = 0; r < count; ++r) {
      const float* row = rows[r] + j;
      a = _mm256_add_ps(a, _mm256_loadu_ps(row));
      b = _mm256_add_ps(b, _mm256_loadu_ps(row + 8));
      c = _mm256_add_ps(c, _mm256_loadu_ps(row + 16));
      d = _mm256_add_ps(d, _mm256_loadu_ps(row + 24));
    }
    _mm256_storeu_ps(out + j, a);
    _mm256_storeu_ps(out + j + 8, b);
    _mm256_storeu_ps(out + j + 16, c);
    _mm256_storeu_ps(out + j + 24, d);
  }
#else
  for (std::size_t j = 0; j < Width; ++j) out[j] = first[j];
  for (std::size_t r = 0; r < count; ++r) {
    for (std::size_t j = 0; j < Width; ++j) out[j] += rows[r][j];
  }
#endif
}

// rows[r][j] += values[j] for every row.
inline void AddToRows(float* const* rows, std::size_t count, const float* values) {
#if defined(__AVX2__)
  // values must not overlap a row: this path keeps the block it loaded, while the plain path would
  // read elements already changed. A row listed twice receives values twice, as each row is stored
  // before the next is loaded.
  for (std::size_t j = 0; j < Width; j += 32) {
    const __m256 a = _mm256_loadu_ps(values + j);
    const __m256 b = _mm256_loadu_ps(values + j + 8);
    const __m256 c = _mm256_loadu_ps(values + j + 16);
    const __m256 d = _mm256_loadu_ps(values + j + 24);
    for (std::size_t r = 0; r < count; ++r) {
      float* row = rows[r] + j;
      _mm256_storeu_ps(row, _mm256_add_ps(_mm256_loadu_ps(row), a));
      _mm256_storeu_ps(row + 8, _mm256_add_ps(_mm256_loadu_ps(row + 8), b));
      _mm256_storeu_ps(row + 16, _mm256_add_ps(_mm256_loadu_ps(row + 16), c));
      _mm256_storeu_ps(row + 24, _mm256_add_ps(_mm256_loadu_ps(row + 24), d));
    }
  }
#else
  for (std::size_t r = 0; r < count; ++r) {
    for (std::size_t j = 0; j < Width; ++j) rows[r][j] += values[j];
  }
#endif
}

// The gradient through the rectifier: with d the gradient at the output,
// outputGradient[j] += d * max(sums[j], 0) and hiddenGradient[j] = d *
// outputWeights[j] where sums[j] > 0, else 0.
inline void BackThroughRelu(const float* sums, const float* outputWeights, float d, float* outputGradient,
                            float* hiddenGradient) {
#if defined(__AVX2__)
  // outputGradient accumulates and must start out zeroed, while hiddenGradient is overwritten and
  // may hold anything. With d = 0.5 and an output weight of 3, a sum of 2 adds 1 to outputGradient
  // and sets hiddenGradient to 1.5; a sum of -2 adds 0 and sets 0.
  const __m256 zero = _mm256_setzero_ps();
  const __m256 dv = _mm256_set1_ps(d);
  for (std::size_t j = 0; j < Width; j += 8) {
    const __m256 sum = _mm256_loadu_ps(sums + j);
    // The operand order matters: for a NaN sum the instruction returns its second operand, so NaN
    // counts as 0, as in the plain loop.
    const __m256 active = _mm256_max_ps(sum, zero);
    _mm256_storeu_ps(outputGradient + j,
                     _mm256_add_ps(_mm256_loadu_ps(outputGradient + j), _mm256_mul_ps(dv, active)));
    // The mask has all bits set where the sum is above 0 and none elsewhere, so the bitwise and
    // keeps the product or gives 0. A sum of exactly 0 passes no gradient.
    const __m256 positive = _mm256_cmp_ps(sum, zero, _CMP_GT_OQ);
    _mm256_storeu_ps(hiddenGradient + j, _mm256_and_ps(positive, _mm256_mul_ps(dv, _mm256_loadu_ps(outputWeights + j))));
  }
#else
  for (std::size_t j = 0; j < Width; ++j) {
    outputGradient[j] += d * (sums[j] > 0.0f ? sums[j] : 0.0f);
    hiddenGradient[j] = sums[j] > 0.0f ? d * outputWeights[j] : 0.0f;
  }
#endif
}

// out = first + rows[0] + ... in exact 32-bit integers.
inline void SumRows(std::int32_t* out, const std::int32_t* first, const std::int32_t* const* rows,
                    std::size_t count) {
#if defined(__AVX2__)
  // Callers must keep each running total within 32 bits: the vector add wraps around, and in the
  // plain loop signed overflow is undefined.
  for (std::size_t j = 0; j < Width; j += 32) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + j));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + j + 8));
    __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + j + 16));
    __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + j + 24));
    for (std::size_t r = 0; r < count; ++r) {
      const std::int32_t* row = rows[r] + j;
      a = _mm256_add_epi32(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row)));
      b = _mm256_add_epi32(b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 8)));
      c = _mm256_add_epi32(c, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 16)));
      d = _mm256_add_epi32(d, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 24)));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j + 8), b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j + 16), c);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j + 24), d);
  }
#else
  for (std::size_t j = 0; j < Width; ++j) out[j] = first[j];
  for (std::size_t r = 0; r < count; ++r) {
    for (std::size_t j = 0; j < Width; ++j) out[j] += rows[r][j];
  }
#endif
}

}  // namespace row_sums
