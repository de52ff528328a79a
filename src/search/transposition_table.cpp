/*
 * Keeps search results in one array, indexed by position key, that the threads read and write
 * without a lock through relaxed atomics. AddScoreToTable classifies a score and AddEntry decides
 * whether it replaces what the slot holds. A reader loads the slot with GetEntry and must then
 * call CheckEntry, because different positions can share a slot. Changing the size swaps the array
 * itself, which is not synchronised, so no search may be running then.
 */
#include "search/transposition_table.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "board/output.h"
#include "platform/available_memory.h"
#include "search/score.h"

TranspositionTable tTable;

namespace {

constexpr std::uint64_t kEntriesPerMegabyte = 65536;

}  // namespace

// The depth must fit in 8 bits and the shifted score in 16, as both are narrowed here.
TTEntry::TTEntry(Move bestMove, std::uint64_t key_, int score_, int depth_, int turnCount,
                 int distanceFromRoot, EntryType bound_)
    : key(key_), move(bestMove.Data), depth(static_cast<std::int8_t>(depth_)), bound(bound_),
      age(RootAge(turnCount, distanceFromRoot)) {
  // Mate scores arrive counted from the root and are stored counted from this node, so that they
  // hold wherever the position is reached. A mate score of MATE - 7 found at distance 3 is stored
  // as MATE - 4, and a probe at distance 5 reads it as MATE - 9.
  if (score_ > MATE_THRESHOLD) score_ += distanceFromRoot;
  else if (score_ < -MATE_THRESHOLD) score_ -= distanceFromRoot;
  score = static_cast<std::int16_t>(score_);
}

int TTEntry::MateScoreAdjustment(int distanceFromRoot) const {
  int s = score;
  if (s > MATE_THRESHOLD) s -= distanceFromRoot;
  else if (s < -MATE_THRESHOLD) s += distanceFromRoot;
  return s;
}

// The key alone is not enough: an entry whose bound is Empty carries no result.
bool CheckEntry(const TTEntry& entry, std::uint64_t key) { return entry.key == key && entry.bound != Empty; }

bool CheckEntry(const TTEntry& entry, std::uint64_t key, int depth) {
  return CheckEntry(entry, key) && entry.depth >= depth;
}

// Narrows the caller's window in place: a lower bound of 30 turns (10, 50) into (30, 50). An exact
// entry changes neither side.
void UpdateBounds(const TTEntry& entry, int distanceFromRoot, int& alpha, int& beta) {
  const int s = entry.MateScoreAdjustment(distanceFromRoot);
  if (entry.bound == LowerBound) alpha = std::max(alpha, s);
  else if (entry.bound == UpperBound) beta = std::min(beta, s);
}

// Here alpha and beta are copies, so the caller's window stays as it was. In (10, 50) a lower
// bound of 60 cuts with score 60, while one of 30 does not cut.
TranspositionCut UseTransposition(const TTEntry& entry, int distanceFromRoot, int alpha, int beta) {
  const int s = entry.MateScoreAdjustment(distanceFromRoot);
  if (entry.bound == Exact) return {true, s};
  UpdateBounds(entry, distanceFromRoot, alpha, beta);
  return {alpha >= beta, s};
}

void TranspositionTable::Slot::Store(const TTEntry& e) {
  // Field by field, key first, as readers expect mixed entries anyway.
  key.store(e.key, std::memory_order_relaxed);
  move.store(e.move, std::memory_order_relaxed);
  score.store(e.score, std::memory_order_relaxed);
  depth.store(e.depth, std::memory_order_relaxed);
  bound.store(e.bound, std::memory_order_relaxed);
  age.store(e.age, std::memory_order_relaxed);
}

// Another thread may be storing meanwhile, so the fields can come from two different entries even
// when the key matches.
TTEntry TranspositionTable::Slot::Load() const {
  TTEntry e;
  e.key = key.load(std::memory_order_relaxed);
  e.move = move.load(std::memory_order_relaxed);
  e.score = score.load(std::memory_order_relaxed);
  e.depth = depth.load(std::memory_order_relaxed);
  e.bound = static_cast<EntryType>(bound.load(std::memory_order_relaxed));
  e.age = age.load(std::memory_order_relaxed);
  return e;
}

TranspositionTable::TranspositionTable() : TranspositionTable(AllocationGate{}) {}

// Starts with one slot, so that lookups work before any SetSize. This allocation does not ask the
// gate.
TranspositionTable::TranspositionTable(AllocationGate mayAllocate)
    : mayAllocate_(std::move(mayAllocate)), slots_(new Slot[1]) {
  SetCount(1);
  Clear(slots_.get(), count_);
}

TranspositionTable::~TranspositionTable() = default;

void TranspositionTable::Clear(Slot* slots, std::uint64_t count) {
  const TTEntry empty;
  for (std::uint64_t i = 0; i < count; ++i) slots[i].Store(empty);
}

std::unique_ptr<TranspositionTable::Slot[]> TranspositionTable::NewSlots(std::uint64_t count) const {
  // Keeps the byte size of the array within size_t; as with a refusal by the gate or the system,
  // the caller gets null.
  if (count > std::numeric_limits<std::size_t>::max() / sizeof(Slot)) return nullptr;
  if (mayAllocate_ && !mayAllocate_(count)) return nullptr;
  std::unique_ptr<Slot[]> slots(new (std::nothrow) Slot[count]);
  if (slots) Clear(slots.get(), count);
  return slots;
}

// The count never exceeds the array in place: when shrinking it drops before the swap, when
// growing it rises after. The move assignment frees the old array.
void TranspositionTable::Install(std::unique_ptr<Slot[]> slots, std::uint64_t count) {
  if (count < count_) SetCount(count);
  slots_ = std::move(slots);
  SetCount(count);
}

namespace {

std::string SizeText(std::uint64_t count) {
  if (count % kEntriesPerMegabyte == 0) return std::to_string(count / kEntriesPerMegabyte) + " MB";
  return count == 1 ? "1 entry" : std::to_string(count) + " entries";
}

}  // namespace

bool TranspositionTable::SetSize(std::uint64_t megabytes) {
  static_assert(sizeof(Slot) == 16, "a megabyte holds 65536 entries");
  megabytes = std::max<std::uint64_t>(megabytes, 1);
  // Every refusal says what the table holds afterwards.
  const auto refuse = [megabytes](const std::string& outcome) {
    WriteLine("info string Hash of " + std::to_string(megabytes) + " MB does not fit in memory; the table " +
              outcome);
    return false;
  };
  const std::uint64_t oldCount = count_;
  // Tested by division before multiplying, so that neither count nor bytes below can overflow 64
  // bits.
  if (megabytes > std::numeric_limits<std::uint64_t>::max() / (kEntriesPerMegabyte * sizeof(Slot)))
    return refuse("keeps " + SizeText(oldCount));
  const std::uint64_t count = megabytes * kEntriesPerMegabyte;
  // The same size needs no allocation, but the entries are still wiped, as with any other
  // successful call.
  if (count == oldCount) {
    ResetTable();
    return true;
  }
  // The old table goes before the new one is taken, so its memory counts as free; a
  // smaller table is never refused here.
  const std::uint64_t bytes = count * sizeof(Slot);
  const std::uint64_t oldBytes = oldCount * sizeof(Slot);
  // Only the growth has to fit: going from 64 MB to 256 MB asks for 192 MB. The first comparison
  // also keeps the unsigned subtraction from wrapping.
  if (bytes > oldBytes && bytes - oldBytes > platform::AvailableMemoryBytes())
    return refuse("keeps " + SizeText(oldCount));
  // One spare entry stands in while neither table exists, since a slot is found by a
  // remainder of division by the count.
  std::unique_ptr<Slot[]> spare = NewSlots(1);
  // Last point at which a refusal leaves the old entries intact; the next line frees them.
  if (!spare) return refuse("keeps " + SizeText(oldCount));
  Install(std::move(spare), 1);
  if (std::unique_ptr<Slot[]> fresh = NewSlots(count)) {
    Install(std::move(fresh), count);
    return true;
  }
  // The system would not give the new size after all, and the old entries are gone:
  // the old size again, else the start-up size, else the spare entry alone.
  if (std::unique_ptr<Slot[]> back = NewSlots(oldCount)) {
    Install(std::move(back), oldCount);
    return refuse("keeps " + SizeText(oldCount) + ", emptied");
  }
  // An old size of 1 MB has just been refused, so it is not tried a second time.
  if (oldCount > kEntriesPerMegabyte) {
    if (std::unique_ptr<Slot[]> startup = NewSlots(kEntriesPerMegabyte)) {
      Install(std::move(startup), kEntriesPerMegabyte);
      return refuse("falls to 1 MB, emptied");
    }
  }
  return refuse("falls to 1 entry, emptied");
}

void TranspositionTable::ResetTable() { Clear(slots_.get(), count_); }

TTEntry TranspositionTable::GetEntry(std::uint64_t key) const { return slots_[HashFunction(key)].Load(); }

// Does not compare the key, so the caller checks the entry first. The refreshed age makes AddEntry
// protect an older search's entry like one of the current search.
void TranspositionTable::SetNonAncient(std::uint64_t key, int turnCount, int distanceFromRoot) {
  std::atomic<std::uint8_t>& age = slots_[HashFunction(key)].age;
  const std::uint8_t current = RootAge(turnCount, distanceFromRoot);
  // Writing only a changed age keeps the threads of one search from bouncing
  // the cache lines that they all probe.
  if (age.load(std::memory_order_relaxed) != current) age.store(current, std::memory_order_relaxed);
}

void TranspositionTable::AddEntry(const Move& bestMove, std::uint64_t key, int score, int depth, int turnCount,
                                  int distanceFromRoot, EntryType bound) {
  const TTEntry fresh(bestMove, key, score, depth, turnCount, distanceFromRoot, bound);
  Slot& slot = slots_[HashFunction(key)];
  // With equal ages, an old depth of 9 withstands a new depth of 6, while an equal or smaller old
  // depth gives way. An entry of another age is replaced whatever its depth.
  const TTEntry old = slot.Load();
  // A deeper result of the same search survives, even one for this very position.
  if (old.key != 0 && old.depth > depth && old.age == fresh.age && old.bound != Empty) return;
  // Rewriting an identical entry would only take the cache line from the
  // other threads.
  if (old.key == fresh.key && old.move == fresh.move && old.score == fresh.score && old.depth == fresh.depth &&
      old.bound == fresh.bound && old.age == fresh.age)
    return;
  slot.Store(fresh);
}

// Samples up to 1000 slots, so for a table of at least that size the count is already in permille.
// Only entries of the current age count, and turnCount must be the root's, since the distance
// passed is 0.
int TranspositionTable::GetCapacity(int turnCount) const {
  const std::uint8_t age = RootAge(turnCount, 0);
  const std::uint64_t n = std::min<std::uint64_t>(count_, 1000);
  int filled = 0;
  for (std::uint64_t i = 0; i < n; ++i) filled += slots_[i].age.load(std::memory_order_relaxed) == age;
  return filled;
}

void AddScoreToTable(int score, int alphaAtEntry, const Position& position, int depthRemaining, int distanceFromRoot,
                     int beta, Move bestMove) {
  // Needs alpha as it was before the node raised it; with the raised value an exact score would
  // pass for an upper bound. For a window of 10 to 50, a score of 10 is an upper bound, 50 a lower
  // bound and 30 exact.
  const EntryType bound = score <= alphaAtEntry ? UpperBound : score >= beta ? LowerBound : Exact;
  tTable.AddEntry(bestMove, position.GetZobristKey(), score, depthRemaining, position.TurnCount, distanceFromRoot,
                  bound);
}

Move GetHashMove(const Position& position, int distanceFromRoot) {
  const std::uint64_t key = position.GetZobristKey();
  const TTEntry entry = tTable.GetEntry(key);
  // A miss yields the empty move and leaves the age alone, as the slot may belong to another
  // position.
  if (!CheckEntry(entry, key)) return Move();
  tTable.SetNonAncient(key, position.TurnCount, distanceFromRoot);
  return Move(entry.move);
}
