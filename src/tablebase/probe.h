#pragma once

// The WDL and DTZ probes on the prober's own position. Success codes through
// the int out-parameter: 0 failed, 1 value from a table, 2 value decided by a
// capture or an en passant capture; probe_table alone also gives -1 for a DTZ
// table stored only for the other side to move.

#include "tablebase/probe_position.h"

namespace tablebase {

// DTZ of a position whose WDL value is decided by a zeroing move, by WDL + 2.
inline constexpr int wdl_to_dtz[5] = {-1, -101, 0, 101, 1};

// One value of one table kind; for DTZ, wdl is the position's WDL value.
int probe_table(const Pos* pos, int wdl, int* success, int kind);

// WDL value bounded by [alpha, beta], resolving captures only.
int probe_ab(const Pos* pos, int alpha, int beta, int* success);

// WDL value with captures and en passant resolved.
int probe_wdl(const Pos* pos, int* success);

// Signed plies to the next zeroing move on the best path; 0 for a draw.
int probe_dtz(const Pos* pos, int* success);

// The checks both entries make before probing (one king each, disjoint
// boards, no pawn on the first or last rank, the side not to move not in
// check, a possible en passant square, at most seven pieces).
bool valid_probe_position(const Pos* pos);

}  // namespace tablebase
