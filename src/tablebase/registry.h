#pragma once

// Which table files the user's directories hold: the registration pass of
// tb_init, the hash table from material keys to entries, and the mapping and
// unmapping of table files.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/file_mapping.h"
#include "tablebase/table_entry.h"

namespace tablebase {

constexpr int TB_PIECE_ENTRIES = 650;  // names without pawns in the enumeration
constexpr int TB_PAWN_ENTRIES = 861;   // names with pawns
constexpr int TB_HASH_SLOTS = 4096;

struct TbHashEntry {
  std::uint64_t key;                 // 0: empty slot
  std::atomic<BaseEntry*> entry;     // cleared when the table cannot be loaded
};

extern TbHashEntry tbHash[TB_HASH_SLOTS];
extern std::mutex tbMutex;  // guards the lazy loading of tables

extern int numWdl, numDtm, numDtz;
extern int TB_MaxCardinality, TB_MaxCardinalityDTM;
extern int tbNumPiece, tbNumPawn;
extern PieceEntry* pieceEntry;
extern PawnEntry* pawnEntry;

// Registers the table `name` (for example "KQvKR") when its WDL file exists
// with a valid size.
void init_tb(const std::string& name);

// Opens name + suffix in the first directory of the list that has it.
platform::ReadOnlyFile open_tb(const std::string& name, const char* suffix);

// Maps the whole file of `kind`, storing the mapping in the entry; returns its
// first byte, or null when no directory has the file. An empty file cannot be
// mapped: then null with *empty set. A failed mapping ends the program.
const std::uint8_t* map_table_file(const std::string& name, int kind, BaseEntry* be, bool* empty);

void unmap_table_file(platform::FileMapping& mapping);

// Releases everything loading attached to the entry; all kinds unloaded.
void free_tb_entry(BaseEntry* be);

void tb_hash_add(std::uint64_t key, BaseEntry* be);

// Ends the program with status 1 after "Out of memory." on standard error.
[[noreturn]] void out_of_memory();

}  // namespace tablebase
