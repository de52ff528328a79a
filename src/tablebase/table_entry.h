#pragma once

// What the prober keeps about one registered table: its registration fields,
// its mapped files and the decoders of its value streams.

#include <atomic>
#include <cstdint>

#include "platform/file_mapping.h"

namespace tablebase {

// Table kinds index every per-kind field.
constexpr int WDL = 0;
constexpr int DTM = 1;
constexpr int DTZ = 2;

inline constexpr const char* tbSuffix[3] = {".rtbw", ".rtbm", ".rtbz"};
inline constexpr std::uint32_t tbMagic[3] = {0x5D23E871u, 0x88AC504Bu, 0xA50C66D7u};

// Decoder of one compressed value stream. The pointers lead into the mapped
// file, except symbolLength and codeBase, which live in the same allocation
// as the record.
struct PairsData {
  const std::uint8_t* indexTable;    // 6 bytes per entry: uint32 block, uint16 offset
  const std::uint8_t* sizeTable;     // uint16 per block: values in the block minus 1
  const std::uint8_t* blockData;     // first compressed block
  const std::uint8_t* symbolOffset;  // uint16 per code length, from minCodeLength on
  const std::uint8_t* symbolPairs;   // 3 bytes per symbol
  std::uint8_t* symbolLength;        // per symbol: values it stands for, minus 1
  std::uint64_t* codeBase;           // per code length from minCodeLength on, left-aligned
  const std::uint8_t* fileEnd;       // one past the mapping's last byte
  std::uint64_t indexEntries;        // entries of indexTable
  std::uint32_t sizeEntries;         // entries of sizeTable (real and extra blocks)
  std::uint32_t realBlocks;          // blocks of blockData
  std::uint32_t numSymbols;
  std::uint8_t blockSizeBits;
  std::uint8_t indexBits;  // 0 marks a constant stream
  std::uint8_t minCodeLength;
  std::uint8_t maxCodeLength;
  std::uint8_t constantValue[2];
};

// One value stream: its decoder and how a position's squares become its index.
struct EncInfo {
  PairsData* decoder;  // none for side 1 of a WDL table stored for one side only
  std::uint64_t factors[7];
  std::uint8_t pieceCodes[7];  // bits 0-2 type (1 pawn .. 6 king), bit 3 black
  std::uint8_t groupSizes[7];
  std::uint64_t indexCount;  // number of indices of the stream
};

struct BaseEntry {
  std::uint64_t key;  // material key of the table as named, its first side as white
  const std::uint8_t* fileData[3];
  platform::FileMapping fileMapping[3];
  std::atomic<bool> loaded[3];
  std::uint8_t pieceCount;  // kings included
  bool isSymmetric;
  bool hasPawns;
  bool hasDtzFile;
  bool kkEncoding;             // without pawns: the kings are the only lone pieces
  std::uint8_t pawnCounts[2];  // with pawns: leading side, other side
};

struct PieceEntry : BaseEntry {
  EncInfo ei[5];  // WDL side 0, side 1; 2-3 unused (DTM); DTZ at 4
  const std::uint8_t* dtzMap;
  std::uint16_t dtzMapIdx[4];
  std::uint8_t dtzFlags;
};

struct PawnEntry : BaseEntry {
  EncInfo ei[24];  // WDL sub-table t side s at t + 4s; 8-19 unused (DTM); DTZ at 20 + t
  const std::uint8_t* dtzMap;
  std::uint16_t dtzMapIdx[4][4];
  std::uint8_t dtzFlags[4];
};

inline EncInfo* first_ei(BaseEntry* be, int kind) {
  if (be->hasPawns) return &static_cast<PawnEntry*>(be)->ei[kind == WDL ? 0 : kind == DTM ? 8 : 20];
  return &static_cast<PieceEntry*>(be)->ei[kind == WDL ? 0 : kind == DTM ? 2 : 4];
}

inline int num_tables(const BaseEntry* be, int /*kind*/) { return be->hasPawns ? 4 : 1; }

// Number of EncInfo records of a kind: sub-tables times the stored sides.
inline int num_streams(const BaseEntry* be, int kind) { return num_tables(be, kind) * (kind == WDL ? 2 : 1); }

inline const std::uint8_t*& dtz_map(BaseEntry* be) {
  return be->hasPawns ? static_cast<PawnEntry*>(be)->dtzMap : static_cast<PieceEntry*>(be)->dtzMap;
}
inline std::uint16_t* dtz_map_idx(BaseEntry* be, int t) {
  return be->hasPawns ? static_cast<PawnEntry*>(be)->dtzMapIdx[t] : static_cast<PieceEntry*>(be)->dtzMapIdx;
}
inline std::uint8_t& dtz_flags(BaseEntry* be, int t) {
  return be->hasPawns ? static_cast<PawnEntry*>(be)->dtzFlags[t] : static_cast<PieceEntry*>(be)->dtzFlags;
}

}  // namespace tablebase
