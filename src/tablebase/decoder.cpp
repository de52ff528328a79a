/*
 * Turns a mapped table file into decoders and looks values up through them. read_table_header
 * walks the file with one running offset: piece records, a pairs header per stream through
 * setup_pairs, the maps of a DTZ file, and then the areas whose sizes setup_pairs worked out. The
 * decoders point into the mapping, so it must outlive them. decode_value finds the block for an
 * index, reads code words until the wanted position falls inside a symbol, and descends through
 * that symbol's pairs to a leaf.
 */
#include "tablebase/decoder.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "tablebase/encoding.h"
#include "tablebase/registry.h"

namespace tablebase {
namespace {

// Numbers in the file are little-endian, code words big-endian; both are read
// byte by byte, so any alignment works.
std::uint32_t read_le16(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
std::uint32_t read_le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint32_t read_be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}
std::uint64_t read_be64(const std::uint8_t* p) { return std::uint64_t(read_be32(p)) << 32 | read_be32(p + 4); }

// Three bytes pack two 12-bit numbers: 0x34 0x12 0xAB gives the left half 0x234 and the right half
// 0xAB1.
unsigned left_half(const std::uint8_t* w) { return w[0] | (w[1] & 15u) << 8; }
unsigned right_half(const std::uint8_t* w) { return (w[1] >> 4) | unsigned(w[2]) << 4; }
// As a right half, this marks a symbol that stands for a single value instead of a pair.
constexpr unsigned LEAF = 0xFFF;

// True when `need` bytes from `offset` lie inside a file of `size` bytes.
bool fits(std::uint64_t size, std::uint64_t offset, std::uint64_t need) {
  // Comparing with the remainder avoids forming offset + need, which could overflow.
  return offset <= size && need <= size - offset;
}

}  // namespace

// One free is enough, because the code bases and symbol lengths lie in the same allocation as the
// record.
void free_pairs_data(PairsData* d) { std::free(d); }

bool calc_symLen(PairsData* d, unsigned s, std::uint8_t* marks) {
  // Set before descending, so that meeting a 1 again reveals a cycle; otherwise the recursion
  // would not end.
  marks[s] = 1;
  const std::uint8_t* w = d->symbolPairs + 3 * s;
  const unsigned right = right_half(w);
  if (right == LEAF) {
    d->symbolLength[s] = 0;
  } else {
    const unsigned left = left_half(w);
    if (left >= d->numSymbols || right >= d->numSymbols) return false;
    for (unsigned half : {left, right}) {
      if (marks[half] == 1) return false;  // a symbol that contains itself
      if (marks[half] == 0 && !calc_symLen(d, half, marks)) return false;
    }
    // Lengths are value counts less one, so a byte can describe 256 values. Halves holding 2 and 1
    // values have lengths 1 and 0, and the pair gets 1 + 0 + 1 = 2, meaning three values.
    const unsigned length = unsigned(d->symbolLength[left]) + d->symbolLength[right] + 1;
    if (length > 255) return false;
    d->symbolLength[s] = std::uint8_t(length);
  }
  marks[s] = 2;
  return true;
}

PairsData* setup_pairs(const std::uint8_t* data, std::uint64_t size, std::uint64_t* offset, std::uint64_t indexCount,
                       std::uint64_t sizes[3], std::uint8_t* flags, int kind) {
  const std::uint64_t off = *offset;
  if (!fits(size, off, 2)) return nullptr;
  const std::uint8_t* h = data + off;
  *flags = h[0];
  // A constant stream has a header of two bytes and no areas. Its indexBits of 0 is what
  // decode_value recognises it by, and the range check below keeps ordinary streams from having
  // that value.
  if (h[0] & 0x80) {
    const std::uint8_t value = kind == WDL ? h[1] : 0;
    if (value > 4) return nullptr;
    auto* d = static_cast<PairsData*>(std::calloc(1, sizeof(PairsData)));
    if (!d) out_of_memory();
    d->indexBits = 0;
    d->constantValue[0] = value;
    d->constantValue[1] = 0;
    d->fileEnd = data + size;
    *offset = off + 2;
    sizes[0] = sizes[1] = sizes[2] = 0;
    return d;
  }

  if (!fits(size, off, 12)) return nullptr;
  const unsigned blockSizeBits = h[1], indexBits = h[2], extra = h[3];
  const std::uint32_t realBlocks = read_le32(h + 4);
  const unsigned maxLen = h[8], minLen = h[9];
  // These ranges and those on the code lengths keep all later shift counts below 64.
  if (indexBits < 1 || indexBits > 32 || blockSizeBits > 32) return nullptr;
  if (minLen < 1 || minLen > maxLen || maxLen > 32) return nullptr;
  const unsigned lengths = maxLen - minLen + 1;
  // The symbol count lies behind the offset table, whose size depends on the code lengths, so the
  // header is checked in stages.
  if (!fits(size, off, 12 + 2 * lengths)) return nullptr;
  const unsigned numSymbols = read_le16(h + 10 + 2 * lengths);
  if (numSymbols < 1 || numSymbols > 4096) return nullptr;
  // Three bytes per symbol, plus a padding byte after an odd number. Four code lengths and 7
  // symbols take 12 + 8 + 21 + 1 = 42 bytes.
  const std::uint64_t headerBytes = 12 + 2 * lengths + 3 * numSymbols + (numSymbols & 1);
  if (!fits(size, off, headerBytes)) return nullptr;

  // One allocation: the record, its code bases, its symbol lengths.
  const std::size_t bytes = sizeof(PairsData) + lengths * sizeof(std::uint64_t) + numSymbols;
  auto* d = static_cast<PairsData*>(std::calloc(1, bytes));
  if (!d) out_of_memory();
  // The 64-bit bases come before the byte-sized lengths so that they stay aligned.
  d->codeBase = reinterpret_cast<std::uint64_t*>(reinterpret_cast<unsigned char*>(d) + sizeof(PairsData));
  d->symbolLength = reinterpret_cast<std::uint8_t*>(d->codeBase + lengths);
  d->blockSizeBits = std::uint8_t(blockSizeBits);
  d->indexBits = std::uint8_t(indexBits);
  d->minCodeLength = std::uint8_t(minLen);
  d->maxCodeLength = std::uint8_t(maxLen);
  d->numSymbols = numSymbols;
  d->realBlocks = realBlocks;
  // The extra entries have a size but no data block; decode_value may step across them but refuses
  // to end on one.
  d->sizeEntries = std::uint64_t(realBlocks) + extra;
  d->symbolOffset = h + 10;
  d->symbolPairs = h + 12 + 2 * lengths;
  d->fileEnd = data + size;
  // Rounds up, so a partial last span has an entry too: 1000 indices with 8 index bits need (1000
  // + 255) >> 8 = 4.
  d->indexEntries = (indexCount + (std::uint64_t{1} << indexBits) - 1) >> indexBits;
  *offset = off + headerBytes;

  sizes[0] = 6 * d->indexEntries;
  sizes[1] = 2 * d->sizeEntries;
  sizes[2] = std::uint64_t(realBlocks) << blockSizeBits;

  std::uint8_t marks[4096] = {};
  for (unsigned s = 0; s < numSymbols; s++) {
    const std::uint8_t* w = d->symbolPairs + 3 * s;
    if (kind == WDL && right_half(w) == LEAF && w[0] > 4) {
      free_pairs_data(d);
      return nullptr;
    }
    if (!marks[s] && !calc_symLen(d, s, marks)) {
      free_pairs_data(d);
      return nullptr;
    }
  }

  d->codeBase[lengths - 1] = 0;
  // Longer codes have smaller values, so the bases are built from the longest length down. With
  // symbols 0 and 1 coded 00 and 01 and symbol 2 coded 1, the offsets are 2 for length 1 and 0 for
  // length 2, and the base for length 1 is (0 + 2 - 0) / 2 = 1.
  for (int i = int(lengths) - 2; i >= 0; i--) {
    const std::uint64_t first = read_le16(d->symbolOffset + 2 * i), next = read_le16(d->symbolOffset + 2 * (i + 1));
    d->codeBase[i] = (d->codeBase[i + 1] + first - next) / 2;
  }
  // Moves each base to the top of the word, where decode_value can compare it directly with the
  // unread bits.
  for (unsigned i = 0; i < lengths; i++) d->codeBase[i] <<= 64 - (minLen + i);
  return d;
}

const std::uint8_t* decode_value(const PairsData* d, std::uint64_t index) {
  if (d->indexBits == 0) return d->constantValue;

  const std::uint64_t main = index >> d->indexBits;
  if (main >= d->indexEntries) return nullptr;
  const std::uint8_t* entry = d->indexTable + 6 * main;
  // Each index entry describes the middle of its span, hence the subtraction of half a span. With
  // 8 index bits, index 1000 uses entry 3 and remainder 232; an entry offset of 10 gives 232 - 128
  // + 10 = 114, counted from the start of the entry's block.
  std::int64_t pos = std::int64_t(index & ((std::uint64_t{1} << d->indexBits) - 1)) -
                     (std::int64_t{1} << (d->indexBits - 1)) + read_le16(entry + 4);
  std::uint64_t block = read_le32(entry);
  if (block >= d->sizeEntries) return nullptr;
  // The size table also stores counts less one. Position -5 before a block whose predecessor
  // stores 99 becomes 95 in that predecessor; position 120 in a block storing 99 becomes 20 in the
  // next.
  if (pos < 0) {
    do {
      if (block == 0) return nullptr;
      block--;
      pos += std::int64_t(read_le16(d->sizeTable + 2 * block)) + 1;
    } while (pos < 0);
  } else {
    while (pos > std::int64_t(read_le16(d->sizeTable + 2 * block))) {
      pos -= std::int64_t(read_le16(d->sizeTable + 2 * block)) + 1;
      if (++block >= d->sizeEntries) return nullptr;
    }
  }
  if (block >= d->realBlocks) return nullptr;

  const std::uint8_t* next = d->blockData + (block << d->blockSizeBits);
  // The first read takes 8 bytes even if the block is shorter, so the last block can reach past
  // the end of the file.
  if (d->fileEnd - next < 8) return nullptr;
  std::uint64_t code = read_be64(next);
  next += 8;
  unsigned spare = 0;
  const unsigned minLen = d->minCodeLength, maxLen = d->maxCodeLength;
  unsigned sym;
  for (;;) {
    // The shortest length whose base does not exceed the unread bits is the length of the next
    // code.
    unsigned l = minLen;
    while (l < maxLen && code < d->codeBase[l - minLen]) l++;
    sym = read_le16(d->symbolOffset + 2 * (l - minLen)) + unsigned((code - d->codeBase[l - minLen]) >> (64 - l));
    if (sym >= d->numSymbols) return nullptr;
    if (pos < std::int64_t(d->symbolLength[sym]) + 1) break;
    pos -= std::int64_t(d->symbolLength[sym]) + 1;
    code <<= l;
    spare += l;
    // spare counts the empty low bits of code. Refilling at 32 leaves at least 33 valid bits for
    // the next code, which has at most 32. From spare 30, a 5-bit code gives 35, so the new word
    // goes in shifted by 3.
    if (spare >= 32) {
      spare -= 32;
      if (d->fileEnd - next < 4) return nullptr;
      code |= std::uint64_t(read_be32(next)) << spare;
      next += 4;
    }
  }
  // The left half's values come first. Each step moves to a shorter symbol, so the descent ends at
  // a leaf, and calc_symLen has already checked the halves' numbers.
  while (d->symbolLength[sym] != 0) {
    const std::uint8_t* w = d->symbolPairs + 3 * sym;
    const unsigned left = left_half(w);
    if (pos < std::int64_t(d->symbolLength[left]) + 1) {
      sym = left;
    } else {
      pos -= std::int64_t(d->symbolLength[left]) + 1;
      sym = right_half(w);
    }
  }
  return d->symbolPairs + 3 * sym;
}

bool read_table_header(BaseEntry* be, int kind, const std::uint8_t* data, std::uint64_t size) {
  EncInfo* ei = first_ei(be, kind);
  const int streams = num_streams(be, kind);
  // Cleared before anything can fail, because refuse frees every stream's decoder, whether it was
  // filled or not.
  for (int i = 0; i < streams; i++) ei[i].decoder = nullptr;
  auto refuse = [&] {
    for (int i = 0; i < streams; i++) {
      free_pairs_data(ei[i].decoder);
      ei[i].decoder = nullptr;
    }
    return false;
  };

  if (size < 5) return refuse();
  const bool split = kind == WDL && (data[4] & 1);
  const int T = num_tables(be, kind);
  const int encoding = be->hasPawns ? FILE_ENC : PIECE_ENC;
  const std::uint64_t recordLength = be->pieceCount + 1u + (be->hasPawns && be->pawnCounts[1] > 0);

  std::uint64_t off = 5;
  for (int t = 0; t < T; t++) {
    if (!fits(size, off, recordLength)) return refuse();
    if (!init_enc_info(&ei[t], be, data + off, 0, t, encoding)) return refuse();
    // Both streams share one record. The second stream sits T places after the first, which the
    // area loop repeats as t + s * T.
    if (split && !init_enc_info(&ei[T + t], be, data + off, 4, t, encoding)) return refuse();
    off += recordLength;
  }
  off += off & 1;

  std::uint64_t sizes[4][2][3] = {};
  std::uint8_t flags[4] = {};
  for (int t = 0; t < T; t++) {
    ei[t].decoder = setup_pairs(data, size, &off, ei[t].indexCount, sizes[t][0], &flags[t], kind);
    if (!ei[t].decoder) return refuse();
    if (kind == DTZ) dtz_flags(be, t) = flags[t];
    if (split) {
      std::uint8_t sideFlags;
      ei[T + t].decoder = setup_pairs(data, size, &off, ei[T + t].indexCount, sizes[t][1], &sideFlags, kind);
      if (!ei[T + t].decoder) return refuse();
    }
  }

  if (kind == DTZ) {
    const std::uint64_t start = off;
    if (start > size) return refuse();
    dtz_map(be) = data + start;
    for (int t = 0; t < T; t++) {
      // A map is four lists, each a count followed by its values, and idx points just past the
      // count. If the first list holds 3 values, idx[0] is 1 and idx[1] is 5, in bytes or in
      // 16-bit units.
      if (!(flags[t] & 2)) continue;
      std::uint16_t* idx = dtz_map_idx(be, t);
      if (flags[t] & 16) {
        off += off & 1;
        for (int m = 0; m < 4; m++) {
          if (!fits(size, off, 2) || (off - start) / 2 + 1 > 0xFFFF) return refuse();
          idx[m] = std::uint16_t((off - start) / 2 + 1);
          off += 2 + 2 * std::uint64_t(read_le16(data + off));
        }
      } else {
        for (int m = 0; m < 4; m++) {
          if (!fits(size, off, 1) || off - start + 1 > 0xFFFF) return refuse();
          idx[m] = std::uint16_t(off - start + 1);
          off += 1 + std::uint64_t(data[off]);
        }
      }
      // The loops check only that each count can be read; this catches a last list that runs past
      // the file.
      if (off > size) return refuse();
    }
    off += off & 1;
  }

  const int sides = split ? 2 : 1;
  // Index tables, then size tables, then data areas, each stream in turn.
  for (int area = 0; area < 3; area++)
    for (int t = 0; t < T; t++)
      for (int s = 0; s < sides; s++) {
        PairsData* d = ei[t + s * T].decoder;
        const std::uint64_t bytes = sizes[t][s][area];
        // Data areas begin at multiples of 64 from the start of the file: offset 130 moves to 192.
        if (area == 2 && off % 64) off += 64 - off % 64;
        if (bytes == 0) continue;  // a constant stream has no areas
        // decode_value relies on this check when it reads the index and size tables without
        // testing the file's end.
        if (!fits(size, off, bytes)) return refuse();
        const std::uint8_t* p = data + off;
        (area == 0 ? d->indexTable : area == 1 ? d->sizeTable : d->blockData) = p;
        off += bytes;
      }
  return true;
}

}  // namespace tablebase
