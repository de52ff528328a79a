#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// One remembered evaluation: the full key of the position and its score before
// the final bound.
struct EvalCacheEntry {
  std::uint64_t Key = 0;
  std::int32_t Eval = -1;
};

// A search thread's table of recent evaluations, indexed by the low 16 bits of
// the key; a new entry replaces whatever shared its index. Owns its block, so it
// is neither copied nor moved.
class EvalCacheTable {
 public:
  static constexpr std::size_t Size = 65536;

  EvalCacheTable();
  ~EvalCacheTable();
  EvalCacheTable(const EvalCacheTable&) = delete;
  EvalCacheTable& operator=(const EvalCacheTable&) = delete;

  // True, with score set, when the entry at the key's index holds exactly this key.
  bool GetEntry(std::uint64_t key, std::int32_t& score) const {
    const EvalCacheEntry& entry = Entries[key & (Size - 1)];
    if (entry.Key != key) return false;
    score = entry.Eval;
    return true;
  }

  void AddEntry(std::uint64_t key, std::int32_t score) { Entries[key & (Size - 1)] = EvalCacheEntry{key, score}; }

 private:
  std::unique_ptr<EvalCacheEntry[]> Entries;
};
