/*
 * Finds the table files in the user's directories and keeps one entry for each table registered.
 * tb_init releases what an earlier call set up, splits the list, and has enumerate_names offer
 * each material name to init_tb, which accepts those whose WDL file passes the size test.
 * Registration fills the counters, the entry arrays and the hash table but maps nothing;
 * map_table_file does that later, and free_tb_entry undoes the loading.
 */
#include "tablebase/registry.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "tablebase/decoder.h"
#include "tablebase/encoding.h"
#include "tablebase/probe_position.h"
#include "tablebase/tablebase.h"

unsigned TB_LARGEST = 0;

namespace tablebase {

TbHashEntry tbHash[TB_HASH_SLOTS];
std::mutex tbMutex;

int numWdl = 0, numDtm = 0, numDtz = 0;
int TB_MaxCardinality = 0, TB_MaxCardinalityDTM = 0;
int tbNumPiece = 0, tbNumPawn = 0;
PieceEntry* pieceEntry = nullptr;
PawnEntry* pawnEntry = nullptr;

namespace {

// The directories of the last list that named any, in list order.
std::vector<std::string> paths;
bool pathsHeld = false;
int initialized = 0;

// Exit without running destructors: search threads may still be working.
[[noreturn]] void fatal_exit() {
  // std::_Exit need not flush the streams, so the messages are pushed out first.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(1);
}

[[noreturn]] void could_not_map(const char* call, unsigned long error, const std::string& name, int kind) {
  std::fprintf(stderr, "%s failed, error = %lu.\n", call, error);
  std::fprintf(stderr, "Could not map %s%s into memory.\n", name.c_str(), tbSuffix[kind]);
  fatal_exit();
}

void clear_hash() {
  for (auto& slot : tbHash) {
    slot.key = 0;
    slot.entry.store(nullptr, std::memory_order_relaxed);
  }
}

void split_paths(const std::string& list) {
  paths.clear();
  std::string::size_type begin = 0;
  // Empty parts are dropped: "a;;b" gives a and b. begin may equal the size, where find reports
  // npos and the next step ends the loop.
  while (begin <= list.size()) {
    std::string::size_type end = list.find(';', begin);
    if (end == std::string::npos) end = list.size();
    if (end > begin) paths.push_back(list.substr(begin, end - begin));
    begin = end + 1;
  }
}

// True when the file's size can be read and is 16 modulo 64; prints the two
// warning lines otherwise.
bool complete_file(platform::ReadOnlyFile& file, const std::string& name, const char* suffix) {
  std::uint64_t size = 0;
  const bool ok = platform::FileSize(file, size);
  // Closed on success and failure alike, so init_tb can reuse its file variable for the next kind.
  platform::CloseFile(file);
  if (ok && size % 64 == 16) return true;
  const char* letters = suffix + 1;
  std::fprintf(stderr, "Incomplete tablebase file %s.%s\n", name.c_str(), letters);
  std::fprintf(stdout, "info string Incomplete tablebase file %s.%s\n", name.c_str(), letters);
  return false;
}

// Every name of three to seven pieces, each material once: eleven groups by
// the number of non-king pieces of each side; letters ranked Q R B N P.
void enumerate_names() {
  constexpr char letters[5] = {'Q', 'R', 'B', 'N', 'P'};
  constexpr int groups[11][2] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {2, 2},
                                 {3, 1}, {4, 0}, {5, 0}, {4, 1}, {3, 2}};
  // Builds the non-decreasing rank sequences of a given length, so each set of pieces appears
  // once: {0, 1} for QR, but no {1, 0}. Length 0 gives one empty sequence, which stands for a bare
  // king.
  auto sequences = [](int length) {
    std::vector<std::vector<int>> out;
    std::vector<int> seq(std::size_t(length), 0);
    auto next = [&](auto&& self, int i, int from) -> void {
      if (i == length) {
        out.push_back(seq);
        return;
      }
      for (int r = from; r < 5; r++) {
        seq[std::size_t(i)] = r;
        self(self, i + 1, r);
      }
    };
    next(next, 0, 0);
    return out;
  };
  for (const auto& g : groups) {
    const auto firsts = sequences(g[0]), seconds = sequences(g[1]);
    for (const auto& a : firsts)
      for (const auto& b : seconds) {
        // With equally many pieces on both sides, unequal pairs turn up twice; KRvKQ is dropped
        // because KQvKR is the same material with colours exchanged.
        if (g[0] == g[1] && a > b) continue;
        std::string name = "K";
        for (int r : a) name += letters[r];
        name += "vK";
        for (int r : b) name += letters[r];
        init_tb(name);
      }
  }
}

}  // namespace

void out_of_memory() {
  std::fprintf(stderr, "Out of memory.\n");
  fatal_exit();
}

platform::ReadOnlyFile open_tb(const std::string& name, const char* suffix) {
  for (const std::string& dir : paths) {
    platform::ReadOnlyFile file = platform::OpenReadOnly(platform::PathInDirectory(dir, name + suffix));
    if (platform::IsOpen(file)) return file;
  }
  return {};
}

void tb_hash_add(std::uint64_t key, BaseEntry* be) {
  // The top 12 bits of the key pick one of the 4096 slots, and a taken slot passes the entry on to
  // the next, wrapping at the end. The search terminates because the 1511 enumerated names add at
  // most two keys each, 3022 in all.
  unsigned slot = unsigned(key >> 52);
  while (tbHash[slot].entry.load(std::memory_order_relaxed)) slot = (slot + 1) & (TB_HASH_SLOTS - 1);
  tbHash[slot].key = key;
  tbHash[slot].entry.store(be, std::memory_order_relaxed);
}

void init_tb(const std::string& name) {
  platform::ReadOnlyFile file = open_tb(name, tbSuffix[WDL]);
  if (!platform::IsOpen(file)) return;
  if (!complete_file(file, name, tbSuffix[WDL])) return;

  // counts[side][type]: type 0 pawn .. 5 king, side 0 the letters before "v".
  int counts[2][6] = {};
  int side = 0;
  for (char c : name) {
    switch (c) {
      case 'v': side = 1; break;
      case 'P': counts[side][0]++; break;
      case 'N': counts[side][1]++; break;
      case 'B': counts[side][2]++; break;
      case 'R': counts[side][3]++; break;
      case 'Q': counts[side][4]++; break;
      case 'K': counts[side][5]++; break;
      default: break;
    }
  }
  std::uint64_t key = 0, swapped = 0;
  for (int s = 0; s < 2; s++)
    for (int type = 0; type < 5; type++) {
      // Types count up from the pawn while the factors start at the queen, hence 4 - type. For
      // KQvKR, key is factors[0][0] + factors[1][1] and swapped is factors[1][0] + factors[0][1].
      key += std::uint64_t(counts[s][type]) * material_key_factors[s][4 - type];
      swapped += std::uint64_t(counts[s][type]) * material_key_factors[1 - s][4 - type];
    }

  const bool hasPawns = counts[0][0] + counts[1][0] > 0;
  // The index is not checked, because the arrays have room for the whole enumeration; adding names
  // there means raising their sizes.
  BaseEntry* be = hasPawns ? static_cast<BaseEntry*>(&pawnEntry[tbNumPawn++])
                           : static_cast<BaseEntry*>(&pieceEntry[tbNumPiece++]);
  be->key = key;
  be->hasPawns = hasPawns;
  be->isSymmetric = key == swapped;
  numWdl++;
  int pieces = 0, lone = 0;
  for (int s = 0; s < 2; s++)
    for (int type = 0; type < 6; type++) {
      pieces += counts[s][type];
      // Counts the types a side has exactly once. The kings supply two, so a total of 2 means no
      // other piece is alone: KQQvK gives 2, KQvK gives 3.
      lone += counts[s][type] == 1;
    }
  be->pieceCount = std::uint8_t(pieces);

  bool hasDtm = false;
  file = open_tb(name, tbSuffix[DTM]);
  if (platform::IsOpen(file) && complete_file(file, name, tbSuffix[DTM])) {
    hasDtm = true;
    numDtm++;
  }
  be->hasDtzFile = false;
  file = open_tb(name, tbSuffix[DTZ]);
  if (platform::IsOpen(file) && complete_file(file, name, tbSuffix[DTZ])) {
    be->hasDtzFile = true;
    numDtz++;
  }
  if (TB_MaxCardinality < pieces) TB_MaxCardinality = pieces;
  if (hasDtm && TB_MaxCardinalityDTM < pieces) TB_MaxCardinalityDTM = pieces;
  // The entry may still hold fields of a table from an earlier list, and free_tb_entry decides by
  // these flags and pointers what to release.
  for (auto& flag : be->loaded) flag.store(false, std::memory_order_relaxed);
  for (int kind = 0; kind < 3; kind++) {
    be->fileData[kind] = nullptr;
    be->fileMapping[kind] = {};
  }

  if (hasPawns) {
    int lead = counts[0][0], other = counts[1][0];
    // The leading side is the one with fewer pawns, but not one without pawns: KPPvKP becomes 1
    // and 2, KQvKP becomes 1 and 0.
    if (other > 0 && (lead == 0 || lead > other)) std::swap(lead, other);
    be->pawnCounts[0] = std::uint8_t(lead);
    be->pawnCounts[1] = std::uint8_t(other);
    be->kkEncoding = false;
  } else {
    be->kkEncoding = lone == 2;
    be->pawnCounts[0] = be->pawnCounts[1] = 0;
  }

  // Both keys lead to the same entry, so the table is found whichever colour holds its first side.
  // Symmetric material has a single key and needs one slot.
  tb_hash_add(key, be);
  if (swapped != key) tb_hash_add(swapped, be);
}

const std::uint8_t* map_table_file(const std::string& name, int kind, BaseEntry* be, bool* empty) {
  *empty = false;
  platform::ReadOnlyFile file = open_tb(name, tbSuffix[kind]);
  if (!platform::IsOpen(file)) return nullptr;
  platform::FileMapping mapping;
  unsigned long error = 0;
  switch (platform::MapWholeFile(file, mapping, error)) {
    case platform::MapResult::Mapped: break;
    case platform::MapResult::Empty:
      // Nothing to map: a file emptied since registration is refused as corrupt.
      platform::CloseFile(file);
      *empty = true;
      return nullptr;
    // could_not_map does not return, so neither case falls through.
    case platform::MapResult::CreateMappingFailed: could_not_map("CreateFileMapping()", error, name, kind);
    case platform::MapResult::MapViewFailed: could_not_map("MapViewOfFile()", error, name, kind);
  }
  platform::CloseFile(file);  // the mapping keeps the file
  // Only the mapping is stored here. free_tb_entry unmaps it when loaded and fileData are set,
  // which is left to the caller.
  be->fileMapping[kind] = mapping;
  return mapping.data;
}

void unmap_table_file(platform::FileMapping& mapping) {
  unsigned long error = 0;
  if (!platform::UnmapView(mapping, error)) std::fprintf(stderr, "unmap failed, error code %lu\n", error);
  if (!platform::CloseMapping(mapping, error)) std::fprintf(stderr, "CloseHandle failed, error code %lu\n", error);
  mapping = {};
}

void free_tb_entry(BaseEntry* be) {
  for (int kind = 0; kind < 3; kind++) {
    // The flags are read without taking a lock, so no thread may be probing while entries are
    // released.
    if (!be->loaded[kind].load(std::memory_order_relaxed)) continue;
    if (be->fileData[kind]) unmap_table_file(be->fileMapping[kind]);
    be->fileData[kind] = nullptr;
    if (kind != DTM) {
      EncInfo* ei = first_ei(be, kind);
      for (int i = 0; i < num_streams(be, kind); i++) {
        free_pairs_data(ei[i].decoder);
        ei[i].decoder = nullptr;
      }
    }
    be->loaded[kind].store(false, std::memory_order_relaxed);
  }
}

}  // namespace tablebase

int tb_init(const std::string& list) {
  using namespace tablebase;
  if (!initialized) {
    init_attack_tables();
    init_index_tables();
    initialized = 1;
  }

  // Comes before the empty-list test, so an empty list or "<empty>" unloads the earlier tables and
  // leaves none registered.
  if (pathsHeld) {
    paths.clear();
    pathsHeld = false;
    for (int i = 0; i < tbNumPiece; i++) free_tb_entry(&pieceEntry[i]);
    for (int i = 0; i < tbNumPawn; i++) free_tb_entry(&pawnEntry[i]);
    tbNumPiece = tbNumPawn = 0;
    numWdl = numDtm = numDtz = 0;
    TB_MaxCardinality = TB_MaxCardinalityDTM = 0;
    TB_LARGEST = 0;
    clear_hash();
  }

  if (list.empty() || list == "<empty>") return 1;

  split_paths(list);
  pathsHeld = true;

  // One test covers both arrays, because a failed allocation ends the program. Later calls reuse
  // them from index 0.
  if (!pieceEntry) {
    pieceEntry = new (std::nothrow) PieceEntry[TB_PIECE_ENTRIES]();
    if (!pieceEntry) out_of_memory();
    pawnEntry = new (std::nothrow) PawnEntry[TB_PAWN_ENTRIES]();
    if (!pawnEntry) out_of_memory();
  }

  tbNumPiece = tbNumPawn = 0;
  TB_MaxCardinality = TB_MaxCardinalityDTM = 0;
  TB_LARGEST = 0;
  clear_hash();

  enumerate_names();

  std::fprintf(stdout, "info string Found %d WDL, %d DTM and %d DTZ tablebase files.\n", numWdl, numDtm, numDtz);
  std::fflush(stdout);

  // Set last, so it stays 0 while names are being tried and remains 0 if no table is registered.
  TB_LARGEST = unsigned(TB_MaxCardinality) > unsigned(TB_MaxCardinalityDTM) ? unsigned(TB_MaxCardinality)
                                                                            : unsigned(TB_MaxCardinalityDTM);
  return 1;
}
