#pragma once

// The reading side of the table files: header parsing into one decoder per
// value stream, and the decoding of the value at an index. The file is outside
// input: every area and cursor is checked against the mapping's size, and a
// header that does not fit refuses the table.

#include <cstdint>

#include "tablebase/table_entry.h"

namespace tablebase {

// Parses the header of a freshly mapped file of `kind` (WDL or DTZ) whose
// magic number the caller has checked: fills the decoders of the kind's
// streams, and for DTZ the entry's flags, map pointer and map indices. On a
// header that does not fit the file or the table, frees what it allocated
// and returns false.
bool read_table_header(BaseEntry* be, int kind, const std::uint8_t* data, std::uint64_t size);

// Parses one pairs header at data + *offset and advances *offset past it;
// writes the header's flags byte and the byte sizes of the stream's index
// table, size table and data area. Null when the header does not fit.
PairsData* setup_pairs(const std::uint8_t* data, std::uint64_t size, std::uint64_t* offset, std::uint64_t indexCount,
                       std::uint64_t sizes[3], std::uint8_t* flags, int kind);

// Sets symbolLength of s and of every symbol it stands for that is not marked
// yet (marks: 0 unseen, 1 in progress, 2 done). False on a symbol number out
// of range, a cycle, or a length above 255.
bool calc_symLen(PairsData* d, unsigned s, std::uint8_t* marks);

// The 3 bytes of the leaf symbol holding the value at `index`, or the
// constant value; null when the index, a block or a symbol number falls
// outside the stream.
const std::uint8_t* decode_value(const PairsData* d, std::uint64_t index);

void free_pairs_data(PairsData* d);

}  // namespace tablebase
