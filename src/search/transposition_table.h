#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "board/move.h"
#include "board/position.h"

// The one shared hash table of search results. Direct-mapped: a key's slot is
// key modulo the entry count. All search threads read and write it at once
// without a lock; every field of a slot is its own relaxed atomic, so a probe
// may see fields of two different stores mixed, never a torn field. Callers
// therefore judge a stored move before making it.

enum EntryType : std::uint8_t { Empty = 0, Exact = 1, LowerBound = 2, UpperBound = 3 };

// A copy of one slot, as stored or as read by a probe.
struct TTEntry {
  std::uint64_t key = 0;
  std::uint16_t move = 0;  // move word; 0 when no move was found
  std::int16_t score = -1;  // mate scores relative to the stored position
  std::int8_t depth = -1;
  EntryType bound = Empty;
  std::uint8_t age = 255;  // root turn count & 15; 255 when empty

  TTEntry() = default;
  // From a search result: a mate score is made relative to this node, the
  // score and depth keep their low 16 and 8 bits, the age is the root's turn
  // count modulo 16.
  TTEntry(Move bestMove, std::uint64_t key, int score, int depth, int turnCount,
          int distanceFromRoot, EntryType bound);

  void Reset() { *this = TTEntry(); }

  // The stored score seen from the root again, at the reader's distance.
  int MateScoreAdjustment(int distanceFromRoot) const;
};

constexpr std::uint8_t RootAge(int turnCount, int distanceFromRoot) {
  // Unsigned, so that any counter wraps instead of overflowing.
  return static_cast<std::uint8_t>((static_cast<unsigned>(turnCount) - static_cast<unsigned>(distanceFromRoot)) & 15u);
}

// Same key and not empty.
bool CheckEntry(const TTEntry& entry, std::uint64_t key);
// ...and searched at least as deep as asked.
bool CheckEntry(const TTEntry& entry, std::uint64_t key, int depth);

// Narrows the window by a bound entry's score, adjusted to the reader's distance.
void UpdateBounds(const TTEntry& entry, int distanceFromRoot, int& alpha, int& beta);

struct TranspositionCut {
  bool cutoff;
  int score;  // adjusted to the reader's distance
};
// Whether a usable entry ends a node with the window (alpha, beta).
TranspositionCut UseTransposition(const TTEntry& entry, int distanceFromRoot, int alpha, int beta);

class TranspositionTable {
 public:
  // Asked before each allocation of storage for this many entries; false refuses it,
  // as a machine short of memory would. Tests stand in for the system with one.
  using AllocationGate = std::function<bool(std::uint64_t entries)>;

  TranspositionTable();  // one empty entry
  explicit TranspositionTable(AllocationGate mayAllocate);
  ~TranspositionTable();
  TranspositionTable(const TranspositionTable&) = delete;
  TranspositionTable& operator=(const TranspositionTable&) = delete;

  // megabytes × 65536 empty entries (at least one megabyte); the same size only
  // empties the table. The old table is released before the new one is taken, so
  // that its memory counts as free. A size the machine cannot hold even so is
  // refused with an "info string" line that says what the table holds then: the old
  // table with its entries when the refusal comes before the release; after it, the
  // old size again, else 1 MB, else one entry, all empty. The table has at least one
  // entry at every moment. Returns whether the size was changed. Never call while a
  // search runs.
  bool SetSize(std::uint64_t megabytes);

  // Every entry back to empty; the size stays. Safe while a search runs.
  void ResetTable();

  std::uint64_t EntryCount() const { return count_; }
  // key modulo the entry count; a mask when the count is a power of two.
  std::uint64_t HashFunction(std::uint64_t key) const { return mask_ != 0 ? key & mask_ : key % count_; }

  // A copy of the key's slot, read once; it may belong to another key.
  TTEntry GetEntry(std::uint64_t key) const;

  void PreFetch(std::uint64_t key) const { __builtin_prefetch(&slots_[HashFunction(key)]); }
  void SetNonAncient(std::uint64_t key, int turnCount, int distanceFromRoot);

  // Stores a result unless the slot holds a deeper entry of the same search.
  void AddEntry(const Move& bestMove, std::uint64_t key, int score, int depth, int turnCount,
                int distanceFromRoot, EntryType bound);

  // Per-mille of the first 1000 slots written or refreshed by the search
  // whose root has this turn count.
  int GetCapacity(int turnCount) const;

 private:
  struct Slot {
    std::atomic<std::uint64_t> key;
    std::atomic<std::uint16_t> move;
    std::atomic<std::int16_t> score;
    std::atomic<std::int8_t> depth;
    std::atomic<std::uint8_t> bound;
    std::atomic<std::uint8_t> age;
    void Store(const TTEntry& entry);
    TTEntry Load() const;
  };
  static_assert(sizeof(std::atomic<std::uint64_t>) == 8 && std::atomic<std::uint64_t>::is_always_lock_free);

  static void Clear(Slot* slots, std::uint64_t count);
  // Storage of count empty entries; null when the memory cannot be had.
  std::unique_ptr<Slot[]> NewSlots(std::uint64_t count) const;
  // Puts storage of count entries in place of the current one, which is released. The
  // count never exceeds the storage in between.
  void Install(std::unique_ptr<Slot[]> slots, std::uint64_t count);
  void SetCount(std::uint64_t count) {
    count_ = count;
    mask_ = count > 1 && (count & (count - 1)) == 0 ? count - 1 : 0;
  }

  AllocationGate mayAllocate_;  // none: the system alone decides
  std::unique_ptr<Slot[]> slots_;
  std::uint64_t count_ = 0;
  std::uint64_t mask_ = 0;  // count_ - 1 when count_ is a power of two above 1, else 0
};

extern TranspositionTable tTable;

// Classifies a node's result against its window (alphaAtEntry: alpha before
// any move was searched) and stores it in tTable.
void AddScoreToTable(int score, int alphaAtEntry, const Position& position, int depthRemaining, int distanceFromRoot,
                     int beta, Move bestMove);

// The stored move of the position's entry at any depth, refreshing the
// entry's age; the empty move when the slot holds another position.
Move GetHashMove(const Position& position, int distanceFromRoot);
