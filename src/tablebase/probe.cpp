/*
 * Answers win/draw/loss and distance queries for a position given as bitboards. The two entry
 * functions build a Pos, check it and call probe_wdl or probe_dtz, which search captures and
 * single plies and take the remaining values from probe_table. That function finds the material's
 * hash slot, loads the file on first use, arranges the squares in the stream's order and decodes
 * one value. Results are from the side to move's view, so a child's value is negated. probe_table
 * writes *success only when it cannot answer, so its callers set it to 1 beforehand, and a value
 * counts only after *success has been checked.
 */
#include "tablebase/probe.h"

#include <climits>
#include <cstdio>
#include <string>

#include "tablebase/decoder.h"
#include "tablebase/encoding.h"
#include "tablebase/registry.h"
#include "tablebase/tablebase.h"

namespace tablebase {
namespace {

// Which of a sub-table's four value maps serves a WDL value, by WDL + 2. The draw entry is not
// used, as probe_table refuses a DTZ probe with wdl 0.
constexpr int WdlToMap[5] = {1, 3, 0, 2, 0};
// The flag bit, by WDL + 2, that says a win (4) or loss (8) is stored in plies; without it the
// stored value is doubled.
constexpr std::uint8_t PAFlags[5] = {8, 0, 0, 0, 4};

constexpr std::uint64_t bit(unsigned sq) { return std::uint64_t{1} << sq; }

std::uint64_t own_pieces(const Pos* pos) { return pos->turn ? pos->white : pos->black; }
std::uint64_t their_pieces(const Pos* pos) { return pos->turn ? pos->black : pos->white; }

// An en passant capture is not seen here, because its target square is empty.
bool is_capture(const Pos* pos, ProbeMove m) { return their_pieces(pos) & bit(move_to(m)); }
bool is_pawn_move(const Pos* pos, ProbeMove m) { return pos->pawns & own_pieces(pos) & bit(move_from(m)); }
// ep 0 means none. A plain push cannot reach the square, since the pawn that passed over it stands
// directly in the way.
bool is_en_passant(const Pos* pos, ProbeMove m) {
  return pos->ep != 0 && move_to(m) == pos->ep && is_pawn_move(pos, m);
}
// Captures, pawn moves and promotions reset the fifty-move counter.
bool is_zeroing(const Pos* pos, ProbeMove m) { return is_capture(pos, m) || is_pawn_move(pos, m); }

bool has_legal_move(const Pos* pos) {
  ProbeMove moves[MAX_MOVES];
  const ProbeMove* end = gen_moves(pos, moves);
  for (const ProbeMove* m = moves; m < end; m++) {
    Pos next;
    // Generated moves may be illegal; do_move reports this by returning false.
    if (do_move(&next, pos, *m)) return true;
  }
  return false;
}

bool is_mate(const Pos* pos) { return is_check(pos) && !has_legal_move(pos); }

std::uint32_t read_le16(const std::uint8_t* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }

// The position's pieces named by a piece code; the code's colour bit XOR flip
// selects white (0) or black (1).
std::uint64_t pieces_of(const Pos* pos, int code, bool flip) {
  const std::uint64_t side = ((code >> 3) & 1) ^ int(flip) ? pos->black : pos->white;
  switch (code & 7) {
    case 1: return side & pos->pawns;
    case 2: return side & pos->knights;
    case 3: return side & pos->bishops;
    case 4: return side & pos->rooks;
    case 5: return side & pos->queens;
    case 6: return side & pos->kings;
    default: return 0;
  }
}

// Writes the squares of the pieces named by codes[i], codes[i + k], ... to
// places i, i + 1, ... until n places are filled. False when a code names no
// piece or too many, which only a table that does not fit the position gives.
bool fill_squares(int* squares, int i, int n, const std::uint8_t* codes, const Pos* pos, bool flip, int mirror) {
  // One code fills the whole run of its kind, so the next code read is the first of the next run:
  // two rooks at places 2 and 3 make the loop go on with codes[4].
  while (i < n) {
    std::uint64_t b = pieces_of(pos, codes[i], flip);
    if (!b) return false;
    for (; b; b = tb_pop_lsb(b)) {
      if (i >= n) return false;
      squares[i++] = int(tb_lsb(b)) ^ mirror;
    }
  }
  return true;
}

// The table name of the position's material, the side named by the entry's
// key first.
std::string table_name(const Pos* pos, bool whiteFirst) {
  std::string name;
  for (int s = 0; s < 2; s++) {
    const std::uint64_t side = (s == 0) == whiteFirst ? pos->white : pos->black;
    name += 'K';
    const std::uint64_t boards[5] = {pos->queens, pos->rooks, pos->bishops, pos->knights, pos->pawns};
    constexpr char letters[5] = {'Q', 'R', 'B', 'N', 'P'};
    // Pieces go in falling order of value, as in KRPvKR.
    for (int t = 0; t < 5; t++) name.append(tb_pop_count(side & boards[t]), letters[t]);
    if (s == 0) name += 'v';
  }
  return name;
}

// Maps and parses the table's file of `kind` on its first probe. False when
// it cannot be loaded; the slot through which it was found then loses its
// entry.
bool load_table(TbHashEntry* slot, BaseEntry* be, int kind, const Pos* pos, std::uint64_t key) {
  // The acquire pairs with the release store at the end: a thread that sees true also sees the
  // parsed header and the data pointer. Only a first probe takes the lock.
  if (be->loaded[kind].load(std::memory_order_acquire)) return true;
  std::lock_guard<std::mutex> lock(tbMutex);
  // Another thread may have loaded the table while this one waited for the lock.
  if (be->loaded[kind].load(std::memory_order_relaxed)) return true;

  const std::string name = table_name(pos, key == be->key);
  bool empty = false;
  const std::uint8_t* data = map_table_file(name, kind, be, &empty);
  if (!data && !empty) {
    // Without its entry the slot makes later probes of this key fail at once instead of trying the
    // file again.
    slot->entry.store(nullptr, std::memory_order_release);
    return false;
  }
  // An empty file has no data; size 0 then fails the magic test before any byte is read.
  const std::uint64_t size = data ? be->fileMapping[kind].size : 0;
  const bool magic = size >= 4 && (std::uint32_t(data[0]) | std::uint32_t(data[1]) << 8 |
                                   std::uint32_t(data[2]) << 16 | std::uint32_t(data[3]) << 24) == tbMagic[kind];
  if (!magic || !read_table_header(be, kind, data, size)) {
    std::fprintf(stderr, "Corrupted table.\n");
    if (data) unmap_table_file(be->fileMapping[kind]);
    slot->entry.store(nullptr, std::memory_order_release);
    return false;
  }
  be->fileData[kind] = data;
  // Has to be the last store, as it lets other threads read the entry without the lock.
  be->loaded[kind].store(true, std::memory_order_release);
  return true;
}

int fail(int* success) {
  *success = 0;
  return 0;
}

}  // namespace

int probe_table(const Pos* pos, int wdl, int* success, int kind) {
  const std::uint64_t key = calc_key(pos, false);
  if (kind == WDL && key == 0) return 0;  // two bare kings: a draw without a table

  // The top 12 bits give the first slot, and collisions move on to the next one, wrapping at the
  // end. The step limit ends the search in a full table.
  unsigned idx = unsigned(key >> 52);
  for (int steps = 0; steps < TB_HASH_SLOTS && tbHash[idx].key != key && tbHash[idx].key != 0; steps++)
    idx = (idx + 1) & (TB_HASH_SLOTS - 1);
  TbHashEntry* slot = &tbHash[idx];
  BaseEntry* be = slot->entry.load(std::memory_order_acquire);
  if (!be || slot->key != key) return fail(success);
  if (kind == DTZ && !be->hasDtzFile) return fail(success);
  if (!load_table(slot, be, kind, pos, key)) return fail(success);

  bool flip;
  int side;
  // With equal material on both sides, only one side to move is stored, so a position with Black
  // to move is looked up with the colours swapped.
  if (be->isSymmetric) {
    flip = !pos->turn;
    side = 0;
  } else {
    // For a KQvK entry and a position where Black has the queen, flip is true; with Black to move,
    // turn (false) differs from flip, so side is 0.
    flip = key != be->key;
    const bool firstToMove = pos->turn != flip;
    side = firstToMove ? 0 : 1;
  }

  const int n = be->pieceCount;
  int squares[MAX_PIECES];
  const EncInfo* ei;
  int t = 0;
  std::uint8_t flags = 0;
  if (!be->hasPawns) {
    if (kind == DTZ) {
      flags = dtz_flags(be, 0);
      // A DTZ table holds one side to move, named by the lowest flag bit. The -1 tells probe_dtz
      // to search one ply instead.
      if ((flags & 1) != side && !be->isSymmetric) {
        *success = -1;
        return 0;
      }
      ei = first_ei(be, DTZ);
    } else {
      ei = first_ei(be, WDL) + side;
    }
    if (!ei->decoder) return fail(success);  // one-sided WDL file of an unsymmetric table
    if (!fill_squares(squares, 0, n, ei->pieceCodes, pos, flip, 0)) return fail(success);
  } else {
    // Swapping colours also turns the ranks over, because pawns move in one direction only.
    const int mirror = flip ? 0x38 : 0;
    // The sub-table depends on the lead pawn's file, so the pawns are placed first, with the codes
    // of the first stream, and the other pieces follow once t is known.
    const EncInfo* first = first_ei(be, kind);
    int i = 0;
    for (std::uint64_t b = pieces_of(pos, first->pieceCodes[0], flip); b; b = tb_pop_lsb(b)) {
      if (i >= n) return fail(success);
      squares[i++] = int(tb_lsb(b)) ^ mirror;
    }
    if (i != be->pawnCounts[0]) return fail(success);
    t = leading_pawn(squares, be, FILE_ENC);
    if (kind == DTZ) {
      flags = dtz_flags(be, t);
      if ((flags & 1) != side && !be->isSymmetric) {
        *success = -1;
        return 0;
      }
      ei = first_ei(be, DTZ) + t;
    } else {
      // Four file streams for side 0 are followed by four for side 1.
      ei = first_ei(be, WDL) + t + 4 * side;
    }
    if (!ei->decoder) return fail(success);
    if (!fill_squares(squares, i, n, ei->pieceCodes, pos, flip, mirror)) return fail(success);
  }

  const std::uint64_t index = encode(squares, ei, be, be->hasPawns ? FILE_ENC : PIECE_ENC);
  // NO_INDEX is the largest 64-bit value, so touching kings are refused here too.
  if (index >= ei->indexCount) return fail(success);
  const std::uint8_t* w = decode_value(ei->decoder, index);
  if (!w) return fail(success);

  if (kind == WDL) {
    if (w[0] > 4) return fail(success);
    return int(w[0]) - 2;
  }

  if (wdl < -2 || wdl > 2 || wdl == 0) return fail(success);
  // Twelve bits: bytes 44 and 1 give 44 + 256 = 300.
  int v = int(w[0]) + int(w[1] & 15) * 256;
  if (flags & 2) {
    const int m = WdlToMap[wdl + 2];
    // The number of entries stands one place before the first entry, hence the tests against first
    // - 1; 0 means there is no map for this result.
    const unsigned first = dtz_map_idx(be, t)[m];
    const std::uint8_t* map = dtz_map(be);
    if (first == 0) return fail(success);
    if (flags & 16) {
      if (unsigned(v) >= read_le16(map + 2 * (first - 1))) return fail(success);
      v = int(read_le16(map + 2 * (first + unsigned(v))));
    } else {
      if (unsigned(v) >= map[first - 1]) return fail(success);
      v = map[first + unsigned(v)];
    }
  }
  // Cursed wins and blessed losses (wdl 1 and -1) are doubled whatever the flags say: a stored 7
  // gives 14.
  if (!((flags & PAFlags[wdl + 2]) && wdl % 2 == 0)) v *= 2;
  return v;
}

// Negamax over captures. Each one removes a piece, so the recursion ends. The side to move need
// not capture, so the table value competes with the best capture.
int probe_ab(const Pos* pos, int alpha, int beta, int* success) {
  ProbeMove moves[MAX_CAPTURES];
  const ProbeMove* end = gen_captures(pos, moves);
  for (const ProbeMove* m = moves; m < end; m++) {
    if (!is_capture(pos, *m) && !is_en_passant(pos, *m)) continue;
    Pos next;
    if (!do_move(&next, pos, *m)) continue;
    const int v = -probe_ab(&next, -beta, -alpha, success);
    // Checked before v is used, since a failed probe returns a meaningless 0.
    if (*success == 0) return 0;
    if (v > alpha) {
      if (v >= beta) return v;
      alpha = v;
    }
  }
  const int v = probe_table(pos, 0, success, WDL);
  return alpha >= v ? alpha : v;
}

int probe_wdl(const Pos* pos, int* success) {
  *success = 1;
  ProbeMove moves[MAX_CAPTURES];
  const ProbeMove* end = gen_captures(pos, moves);
  // -3 is below all WDL values and so means that no such capture was found.
  int bestCap = -3, bestEp = -3;
  for (const ProbeMove* m = moves; m < end; m++) {
    if (!is_capture(pos, *m) && !is_en_passant(pos, *m)) continue;
    Pos next;
    if (!do_move(&next, pos, *m)) continue;
    // The child's window is the negated one: with bestCap -3 it is [-2, 3]. A capture matters only
    // if it beats bestCap.
    const int v = -probe_ab(&next, -2, -bestCap, success);
    if (*success == 0) return 0;
    if (v > bestCap) {
      if (v == 2) {
        *success = 2;
        return 2;
      }
      // Kept apart because the table knows nothing of the en passant right, so its value v leaves
      // this capture out.
      if (is_en_passant(pos, *m)) {
        if (v > bestEp) bestEp = v;
      } else {
        bestCap = v;
      }
    }
  }

  const int v = probe_table(pos, 0, success, WDL);
  if (*success == 0) return 0;

  // If the en passant capture beats the table as well, it decides the result; otherwise it joins
  // the ordinary captures for the comparison below.
  if (bestEp > bestCap) {
    if (bestEp > v) {
      *success = 2;
      return bestEp;
    }
    bestCap = bestEp;
  }
  // Only a winning capture gives code 2, which lets probe_dtz skip the table. A drawing or losing
  // one gives 1.
  if (bestCap >= v) {
    *success = bestCap > 0 ? 2 : 1;
    return bestCap;
  }

  // Here each capture loses, yet the table says draw. If the en passant capture is the only legal
  // move and there is no check, that draw is a stalemate the right removes, and the losing capture
  // is forced.
  if (bestEp > -3 && v == 0) {
    // Without the en passant right the position would be stalemate.
    ProbeMove all[MAX_MOVES];
    const ProbeMove* allEnd = gen_moves(pos, all);
    bool other = false;
    for (const ProbeMove* m = all; m < allEnd && !other; m++) {
      if (is_en_passant(pos, *m)) continue;
      Pos next;
      other = do_move(&next, pos, *m);
    }
    if (!other && !is_check(pos)) {
      *success = 2;
      return bestEp;
    }
  }
  return v;
}

int probe_dtz(const Pos* pos, int* success) {
  const int wdl = probe_wdl(pos, success);
  if (*success == 0 || wdl == 0) return 0;
  // The capture itself resets the counter: a win gives 1, a cursed win 101.
  if (*success == 2) return wdl_to_dtz[wdl + 2];

  ProbeMove moves[MAX_MOVES];
  const ProbeMove* end;
  int best;
  if (wdl > 0) {
    ProbeMove all[MAX_MOVES];
    const ProbeMove* allEnd = gen_moves(pos, all);
    ProbeMove* legalEnd = moves;
    for (const ProbeMove* m = all; m < allEnd; m++) {
      Pos next;
      if (do_move(&next, pos, *m)) *legalEnd++ = *m;
    }
    end = legalEnd;
    // A quiet pawn move that keeps the result also resets the counter at once, so no table is
    // needed. Winning captures have already returned with code 2.
    for (const ProbeMove* m = moves; m < end; m++) {
      if (!is_pawn_move(pos, *m) || is_capture(pos, *m) || is_en_passant(pos, *m)) continue;
      Pos next;
      do_move(&next, pos, *m);
      const int v = -probe_wdl(&next, success);
      if (*success == 0) return 0;
      if (v == wdl) return wdl_to_dtz[wdl + 2];
    }
    const int dtz = probe_table(pos, wdl, success, DTZ);
    // Only -1 goes on to the search below; a failure is handed to the caller through *success. A
    // stored win of 14 plies gives 1 + 14 = 15.
    if (*success >= 0) return wdl_to_dtz[wdl + 2] + dtz;
    *success = 1;
    best = INT_MAX;
  } else {
    const int dtz = probe_table(pos, wdl, success, DTZ);
    // The mirror of the win: a stored 14 gives -1 - 14 = -15.
    if (*success >= 0) return wdl_to_dtz[wdl + 2] - dtz;
    *success = 1;
    // Stands for losing by a zeroing move at once, which is why the loop can skip those moves. It
    // is also the answer when no move is generated.
    best = wdl_to_dtz[wdl + 2];
    end = gen_moves(pos, moves);
    if (end == moves) return best;
  }

  // The table holds the other side to move: one ply of non-zeroing moves.
  for (const ProbeMove* m = moves; m < end; m++) {
    if (is_capture(pos, *m) || is_en_passant(pos, *m) || is_pawn_move(pos, *m)) continue;
    Pos next;
    if (!do_move(&next, pos, *m)) continue;
    const int d = probe_dtz(&next, success);
    // A mated child also reports -1, but mate ends the game in this very ply, so the distance is 1
    // and not 2.
    if (d == -1 && is_mate(&next)) {
      best = 1;
    } else if (wdl > 0) {
      // The winner takes the shortest way: a child at -14 gives 15.
      if (d < 0 && 1 - d < best) best = 1 - d;
    } else if (-d <= best) {
      // The loser takes the longest: a child at 14 gives -15, which replaces -1.
      best = -d - 1;
    }
    if (*success == 0) return 0;
  }
  // A won position with no move that keeps the win: the tables disagree.
  if (best == INT_MAX) return fail(success);
  return best;
}

bool valid_probe_position(const Pos* pos) {
  const std::uint64_t occupied = pos->white | pos->black;
  const std::uint64_t boards[6] = {pos->kings, pos->queens, pos->rooks, pos->bishops, pos->knights, pos->pawns};
  std::uint64_t seen = 0;
  // The six boards must not overlap and together must give exactly the occupied squares, so a
  // piece has one kind and one colour.
  for (std::uint64_t b : boards) {
    if (seen & b) return false;
    seen |= b;
  }
  if ((pos->white & pos->black) || seen != occupied) return false;
  if (tb_pop_count(pos->kings & pos->white) != 1 || tb_pop_count(pos->kings & pos->black) != 1) return false;
  if (pos->pawns & 0xFF000000000000FFull) return false;
  if (tb_pop_count(occupied) > unsigned(MAX_PIECES)) return false;
  if (pos->ep != 0) {
    // The square a pawn of the side not to move has just passed over.
    const unsigned ep = pos->ep;
    // Counted from 0: rank 5 when White is to move, rank 2 when Black is. The pawn that passed
    // stands one rank beyond, on its own side's far edge of the step.
    const bool rank = pos->turn ? (ep >> 3) == 5 : (ep >> 3) == 2;
    if (!rank || (occupied & bit(ep))) return false;
    const unsigned pawn = pos->turn ? ep - 8 : ep + 8;
    if (!(pos->pawns & their_pieces(pos) & bit(pawn))) return false;
  }
  return is_legal(pos);
}

}  // namespace tablebase

namespace {

tablebase::Pos make_pos(std::uint64_t white, std::uint64_t black, std::uint64_t kings, std::uint64_t queens,
                        std::uint64_t rooks, std::uint64_t bishops, std::uint64_t knights, std::uint64_t pawns,
                        unsigned rule50, unsigned ep, bool turn) {
  // An ep outside the board becomes 0, meaning none. The fifty-move counter is cut to eight bits
  // here, but tb_probe_root_impl judges the limit by its full argument.
  tablebase::Pos pos{white, black, kings, queens, rooks, bishops, knights, pawns,
                     std::uint8_t(rule50 & 0xFF), std::uint8_t(ep <= 63 ? ep : 0), turn};
  return pos;
}

}  // namespace

unsigned tb_probe_wdl_impl(std::uint64_t white, std::uint64_t black, std::uint64_t kings, std::uint64_t queens,
                           std::uint64_t rooks, std::uint64_t bishops, std::uint64_t knights, std::uint64_t pawns,
                           unsigned rule50, unsigned ep, bool turn) {
  using namespace tablebase;
  const Pos pos = make_pos(white, black, kings, queens, rooks, bishops, knights, pawns, rule50, ep, turn);
  if (!valid_probe_position(&pos)) return TB_PROBE_FAILED;
  int success;
  const int v = probe_wdl(&pos, &success);
  if (success == 0) return TB_PROBE_FAILED;
  // Shifts -2..2 to 0..4.
  return unsigned(v + 2);
}

unsigned tb_probe_root_impl(std::uint64_t white, std::uint64_t black, std::uint64_t kings, std::uint64_t queens,
                            std::uint64_t rooks, std::uint64_t bishops, std::uint64_t knights, std::uint64_t pawns,
                            unsigned rule50, unsigned ep, bool turn) {
  using namespace tablebase;
  const Pos pos = make_pos(white, black, kings, queens, rooks, bishops, knights, pawns, rule50, ep, turn);
  if (!valid_probe_position(&pos)) return TB_PROBE_FAILED;
  int success;
  const int dtz = probe_dtz(&pos, &success);
  if (success == 0) return TB_PROBE_FAILED;

  ProbeMove moves[MAX_MOVES];
  const int count = int(gen_moves(&pos, moves) - moves);

  // Scores kept in 32 bits; an illegal move is marked apart and never chosen.
  int scores[MAX_MOVES];
  bool legal[MAX_MOVES];
  int drawing = 0;
  // Scores each legal move from the root side's view: positive wins, negative loses, and the size
  // is the distance in plies.
  for (int i = 0; i < count; i++) {
    Pos next;
    legal[i] = do_move(&next, &pos, moves[i]);
    if (!legal[i]) continue;
    int v;
    if (dtz > 0 && is_mate(&next)) {
      v = 1;
    } else if (is_zeroing(&pos, moves[i])) {
      const int w = probe_wdl(&next, &success);
      if (success == 0) return TB_PROBE_FAILED;
      // Index 2 - w negates the opponent's value: w = -2 picks entry 4, a win in 1.
      v = wdl_to_dtz[2 - w];
    } else {
      const int d = probe_dtz(&next, &success);
      if (success == 0) return TB_PROBE_FAILED;
      // Adds the ply just played: -14 becomes 15, 14 becomes -15, and a draw stays 0.
      v = d < 0 ? 1 - d : d > 0 ? -d - 1 : 0;
    }
    if (v == 0) drawing++;
    scores[i] = v;
  }

  int chosen = -1;
  if (dtz > 0) {
    // The smallest positive score is the fastest win.
    for (int i = 0; i < count; i++)
      if (legal[i] && scores[i] > 0 && (chosen < 0 || scores[i] < scores[chosen])) chosen = i;
  } else if (dtz < 0) {
    // The most negative score holds out longest: -15 is taken before -3.
    for (int i = 0; i < count; i++)
      if (legal[i] && scores[i] < 0 && (chosen < 0 || scores[i] < scores[chosen])) chosen = i;
  } else {
    if (drawing == 0) return TB_DRAW;  // stalemate
    // Picks among the drawing moves by the position's key, so the same position gives the same
    // move. With three of them and k = 1, the second is chosen.
    std::uint64_t k = calc_key(&pos, !pos.turn) % std::uint64_t(drawing);
    for (int i = 0; i < count && chosen < 0; i++)
      if (legal[i] && scores[i] == 0 && k-- == 0) chosen = i;
  }
  // No winning move, or a checkmated root: nothing to play from the tables.
  if (chosen < 0) return TB_PROBE_FAILED;

  // A signed type, because dtz may be negative and unsigned arithmetic would wrap.
  const long long r50 = rule50;
  unsigned wdl;
  // The counter and the distance together may reach 100: 90 + 10 is still a win, 90 + 15 a cursed
  // one.
  if (dtz > 0)
    wdl = r50 + dtz <= 100 ? TB_WIN : TB_CURSED_WIN;
  else if (dtz < 0)
    wdl = r50 - dtz <= 100 ? TB_LOSS : TB_BLESSED_LOSS;
  else
    wdl = TB_DRAW;
  const ProbeMove move = moves[chosen];
  // The sign is dropped, as the WDL field already tells who wins; the size is capped at 4095 when
  // packed.
  const unsigned magnitude = unsigned(dtz < 0 ? -dtz : dtz);
  return wdl << TB_ROOT_WDL_SHIFT | move_to(move) << TB_ROOT_TO_SHIFT | move_from(move) << TB_ROOT_FROM_SHIFT |
         move_promotes(move) << TB_ROOT_PROMOTES_SHIFT | unsigned(is_en_passant(&pos, move)) << TB_ROOT_EP_SHIFT |
         (magnitude < 0xFFF ? magnitude : 0xFFFu) << TB_ROOT_DTZ_SHIFT;
}
