#pragma once

#include <cstddef>
#include <cstdint>

// The 64-bit Mersenne Twister with its published seeding routines, so that the Zobrist
// keys come out the same on every platform and standard library.
class MT19937_64 {
 public:
  static constexpr int NN = 312;

  void init_genrand64(std::uint64_t seed);
  void init_by_array64(const std::uint64_t* key, std::size_t keyLength);
  std::uint64_t genrand64_int64();

 private:
  std::uint64_t mt[NN] = {};
  int mti = NN + 1;
};
