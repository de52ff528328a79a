/*
 * Turns a seed or key array into 312 state words and hands out one scrambled word per draw. When
 * mti reaches the end, the whole state is rebuilt in place. Seeding again restarts the sequence.
 */
#include "board/mt19937_64.h"

namespace {
constexpr int MM = 156;
constexpr std::uint64_t UM = 0xFFFFFFFF80000000ULL;  // the 33 high bits
constexpr std::uint64_t LM = 0x7FFFFFFFULL;          // the 31 low bits
constexpr std::uint64_t mag01[2] = {0, 0xB5026F5AA96619E9ULL};
}  // namespace

void MT19937_64::init_genrand64(std::uint64_t seed) {
  mt[0] = seed;
  // The loop leaves mti at NN, so the first draw rebuilds the state; NN + 1 means never seeded.
  for (mti = 1; mti < NN; ++mti)
    mt[mti] = 6364136223846793005ULL * (mt[mti - 1] ^ (mt[mti - 1] >> 62)) + static_cast<std::uint64_t>(mti);
}

void MT19937_64::init_by_array64(const std::uint64_t* key, std::size_t keyLength) {
  init_genrand64(19650218ULL);
  std::size_t i = 1;
  std::size_t j = 0;
  // keyLength must be at least 1, because key[0] is read in the first step.
  for (std::size_t k = NN > keyLength ? NN : keyLength; k; --k) {
    mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 62)) * 3935559000370003845ULL)) + key[j] + j;
    ++i;
    ++j;
    if (i >= NN) {
      // Word 0 takes the last word, so mt[i - 1] continues the chain after the wrap.
      mt[0] = mt[NN - 1];
      i = 1;
    }
    if (j >= keyLength) j = 0;
  }
  for (std::size_t k = NN - 1; k; --k) {
    mt[i] = (mt[i] ^ ((mt[i - 1] ^ (mt[i - 1] >> 62)) * 2862933555777941757ULL)) - i;
    ++i;
    if (i >= NN) {
      mt[0] = mt[NN - 1];
      i = 1;
    }
  }
  mt[0] = 1ULL << 63;  // non-zero initial array
}

std::uint64_t MT19937_64::genrand64_int64() {
  if (mti >= NN) {
    if (mti == NN + 1) init_genrand64(5489ULL);
    int i = 0;
    for (; i < NN - MM; ++i) {
      const std::uint64_t x = (mt[i] & UM) | (mt[i + 1] & LM);
      mt[i] = mt[i + MM] ^ (x >> 1) ^ mag01[x & 1];
    }
    // From i = 156 the partner index wraps: mt[156] uses mt[0], already rebuilt in this pass.
    for (; i < NN - 1; ++i) {
      const std::uint64_t x = (mt[i] & UM) | (mt[i + 1] & LM);
      mt[i] = mt[i + (MM - NN)] ^ (x >> 1) ^ mag01[x & 1];
    }
    const std::uint64_t x = (mt[NN - 1] & UM) | (mt[0] & LM);
    mt[NN - 1] = mt[MM - 1] ^ (x >> 1) ^ mag01[x & 1];
    mti = 0;
  }
  std::uint64_t x = mt[mti++];
  x ^= (x >> 29) & 0x5555555555555555ULL;
  x ^= (x << 17) & 0x71D67FFFEDA60000ULL;
  x ^= (x << 37) & 0xFFF7EEE000000000ULL;
  x ^= x >> 43;
  return x;
}
