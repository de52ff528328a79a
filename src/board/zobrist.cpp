/*
 * Fills the hashing table from a fixed seed, so the keys are the same in every run.
 */
#include "board/zobrist.h"

#include "board/mt19937_64.h"

std::vector<std::uint64_t> ZobristTable;

void ZobristInit() {
  static constexpr std::uint64_t key[4] = {0x12345, 0x23456, 0x34567, 0x45678};
  MT19937_64 generator;
  generator.init_by_array64(key, 4);
  // Clearing first makes a repeated call rebuild the table instead of growing it.
  ZobristTable.clear();
  ZobristTable.reserve(ZOBRIST_KEY_COUNT);
  for (unsigned i = 0; i < ZOBRIST_KEY_COUNT; ++i) ZobristTable.push_back(generator.genrand64_int64());
}
