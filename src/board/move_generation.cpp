/*
 * Appends moves for the side to move to a caller's list, without changing the position. The public
 * functions collect the piece sets in a Sides, open a write cursor through Generate and pass it to
 * the Do functions. The pinned mask decides which pieces get the costly king-safety test, so it
 * must cover each piece whose move could expose the king. LegalMoves picks the path: the full
 * quiet and capture sets when not in check, king moves alone in double check, and captures and
 * blocks of the checker as well in single check.
 */
#include "board/move_generation.h"

#include "board/attacks.h"

namespace {

// Masks for diagonal pawn shifts, which would otherwise wrap round the board edge: a2 is 8, and 8
// + 7 = 15 is h2.
constexpr std::uint64_t NOT_A_FILE = ~FileBB[0];
constexpr std::uint64_t NOT_H_FILE = ~FileBB[7];
constexpr std::uint64_t BACK_RANKS = RankBB[0] | RankBB[7];

// The sets every generator needs, computed once per call of a public generator.
struct Sides {
  explicit Sides(const Position& p)
      : position(p),
        side(p.CurrentTurn),
        own(p.GetPiecesColour(side)),
        enemy(p.GetPiecesColour(!side)),
        occupied(own | enemy) {}
  // Held by reference, and the sets below go stale if the position's pieces change.
  const Position& position;
  // Members initialise in declaration order: own and enemy read side, and occupied reads both, so
  // this order must stay.
  bool side;
  std::uint64_t own;
  std::uint64_t enemy;
  std::uint64_t occupied;
};

// Each generator writes candidates through a cursor into room that the list has made
// (at most the count named with it, plus one for the last candidate that is dropped),
// keeping a candidate by advancing the cursor.
inline Move* Add(Move* out, Move move) {
  *out = move;
  return out + 1;
}

inline Move* AddTested(const Sides& s, Move* out, Move move) {
  *out = move;
  // The bool adds 1 or 0: a move that exposes the king stays in its slot until the next candidate
  // overwrites it.
  return out + !MovePutsSelfInCheck(s.position, move);
}

// A piece outside the mask cannot uncover its king, so its move is kept untested. In check the
// mask must be every square, since then a move by any piece may leave the king attacked.
inline Move* AddIfLegal(const Sides& s, Move* out, Move move, std::uint64_t pinned) {
  if (pinned & SquareBB[move.GetFrom()]) return AddTested(s, out, move);
  return Add(out, move);
}

// Runs one generator with room for at most maxMoves moves.
template <typename Generator>
inline void Generate(MoveList& list, std::size_t maxMoves, Generator generator) {
  // A generator that has kept maxMoves moves may still write one rejected candidate, hence the
  // extra slot. The list's end is set only from the returned cursor, so a generator must not
  // append to the list itself.
  list.set_end(generator(list.append_space(maxMoves + 1)));
}

// Pawn moves onto the squares of targets, each from = to - shift (a negative shift for
// black), in target order. At most 8.
inline Move* PawnTargets(const Sides& s, Move* out, std::uint64_t pinned, std::uint64_t targets, int shift,
                         MoveFlag flag) {
  while (targets) {
    // The source is found by going back from the target: a white double push to e4 (28) with shift
    // 16 starts on 12 (e2), a black one to e5 (36) with shift -16 on 52 (e7).
    const unsigned to = LSPpop(targets);
    out = AddIfLegal(s, out, Move(static_cast<unsigned>(static_cast<int>(to) - shift), to, flag), pinned);
  }
  return out;
}

inline Move* DoPawnPushes(const Sides& s, Move* out, std::uint64_t pinned) {
  const std::uint64_t pawns = s.position.GetPieceBB(PAWN, s.side);
  // Masking out the back ranks leaves those pushes to DoPawnPromotions; otherwise they would also
  // appear as quiet moves.
  const std::uint64_t empty = ~s.occupied & ~BACK_RANKS;
  if (s.side == WHITE) return PawnTargets(s, out, pinned, (pawns << 8) & empty, 8, QUIET);
  return PawnTargets(s, out, pinned, (pawns >> 8) & empty, -8, QUIET);
}

inline Move* DoPawnDoublePushes(const Sides& s, Move* out, std::uint64_t pinned) {
  const std::uint64_t pawns = s.position.GetPieceBB(PAWN, s.side);
  const std::uint64_t empty = ~s.occupied;
  // Masking with empty between the two shifts means a piece on either square stops the push: with
  // e3 occupied, the e2 pawn's bit is gone before e4 is looked at.
  if (s.side == WHITE)
    return PawnTargets(s, out, pinned, ((((pawns & RankBB[1]) << 8) & empty) << 8) & empty, 16, PAWN_DOUBLE_MOVE);
  return PawnTargets(s, out, pinned, ((((pawns & RankBB[6]) >> 8) & empty) >> 8) & empty, -16, PAWN_DOUBLE_MOVE);
}

// At most 8 targets, each up to four promotions: 32.
Move* PawnCaptureSide(const Sides& s, Move* out, std::uint64_t pinned, std::uint64_t targets, int shift) {
  // One shift per call makes the source unique; a target that two pawns can take turns up once for
  // each direction.
  while (targets) {
    const unsigned to = LSPpop(targets);
    const unsigned from = static_cast<unsigned>(static_cast<int>(to) - shift);
    if (SquareBB[to] & BACK_RANKS) {
      // One test stands for all four promotions: only the pawn's squares matter to it.
      if ((pinned & SquareBB[from]) && MovePutsSelfInCheck(s.position, Move(from, to, CAPTURE))) continue;
      out = Add(out, Move(from, to, KNIGHT_PROMOTION_CAPTURE));
      out = Add(out, Move(from, to, ROOK_PROMOTION_CAPTURE));
      out = Add(out, Move(from, to, BISHOP_PROMOTION_CAPTURE));
      out = Add(out, Move(from, to, QUEEN_PROMOTION_CAPTURE));
    } else {
      out = AddIfLegal(s, out, Move(from, to, CAPTURE), pinned);
    }
  }
  return out;
}

// Two directions of at most 32 moves each.
constexpr std::size_t kMaxPawnCaptures = 64;

Move* DoPawnCaptures(const Sides& s, Move* out, std::uint64_t pinned) {
  const std::uint64_t pawns = s.position.GetPieceBB(PAWN, s.side);
  if (s.side == WHITE) {
    // For white, 7 goes towards the a-file (e2 to d3, 12 to 19) and 9 towards the h-file. For
    // black the pairing flips: a right shift by 9 goes towards the a-file (e7 to d6, 52 to 43).
    out = PawnCaptureSide(s, out, pinned, ((pawns & NOT_A_FILE) << 7) & s.enemy, 7);
    return PawnCaptureSide(s, out, pinned, ((pawns & NOT_H_FILE) << 9) & s.enemy, 9);
  }
  out = PawnCaptureSide(s, out, pinned, ((pawns & NOT_A_FILE) >> 9) & s.enemy, -9);
  return PawnCaptureSide(s, out, pinned, ((pawns & NOT_H_FILE) >> 7) & s.enemy, -7);
}

// At most 2.
Move* DoPawnEnPassant(const Sides& s, Move* out) {
  // Each capture is tested without a mask, because two pawns leave the board lines at once. With
  // king a5, enemy pawn b5, own pawn c5 and enemy rook h5, PinnedMask misses c5 since b5 stands
  // before it, yet c5b6 opens the rank.
  const std::int32_t target = s.position.EnPassantSquare;
  if (static_cast<std::uint32_t>(target) > 63) return out;
  // The attack table is read backwards: white pawns that can take on e6 stand where a black pawn
  // on e6 would attack, on d5 and f5.
  const unsigned to = static_cast<unsigned>(target);
  std::uint64_t pawns =
      s.position.GetPieceBB(PAWN, s.side) & (s.side == WHITE ? BlackPawnAttacks[to] : WhitePawnAttacks[to]);
  while (pawns) out = AddTested(s, out, Move(LSPpop(pawns), to, EN_PASSANT));
  return out;
}

// At most 8 targets of four promotions each.
constexpr std::size_t kMaxPromotions = 32;

Move* DoPawnPromotions(const Sides& s, Move* out, std::uint64_t pinned) {
  const std::uint64_t pawns = s.position.GetPieceBB(PAWN, s.side);
  std::uint64_t targets =
      s.side == WHITE ? (pawns << 8) & ~s.occupied & RankBB[7] : (pawns >> 8) & ~s.occupied & RankBB[0];
  while (targets) {
    const unsigned to = LSPpop(targets);
    const unsigned from = s.side == WHITE ? to - 8 : to + 8;
    // As in PawnCaptureSide, one test settles all four promotions.
    if ((pinned & SquareBB[from]) && MovePutsSelfInCheck(s.position, Move(from, to, KNIGHT_PROMOTION))) continue;
    out = Add(out, Move(from, to, KNIGHT_PROMOTION));
    out = Add(out, Move(from, to, ROOK_PROMOTION));
    out = Add(out, Move(from, to, BISHOP_PROMOTION));
    out = Add(out, Move(from, to, QUEEN_PROMOTION));
  }
  return out;
}

// At most 8.
Move* DoKingMoves(const Sides& s, Move* out, std::uint64_t targetSet, MoveFlag flag) {
  // The test takes the king off its old square, so backing away along a slider's line is rejected:
  // with a rook on e8, e4 to e3 stays in check.
  const unsigned king = s.position.GetKing(s.side);
  std::uint64_t targets = KingAttacks[king] & targetSet;
  while (targets) out = AddTested(s, out, Move(king, LSPpop(targets), flag));
  return out;
}

// The moves of one piece onto the squares of targetSet (empty squares or enemy pieces).
// At most 27.
constexpr std::size_t kMaxPieceMoves = 27;

inline Move* DoPieceMoves(const Sides& s, Move* out, unsigned square, const std::uint64_t* table, bool sliding,
                          std::uint64_t pinned, std::uint64_t targetSet, MoveFlag flag) {
  std::uint64_t targets = table[square] & targetSet;
  // For a piece in the mask, the cheap blocker check comes first, so unreachable squares never get
  // the king test.
  if (pinned & SquareBB[square]) {
    while (targets) {
      const unsigned to = LSPpop(targets);
      if (sliding && !mayMove(square, to, s.occupied)) continue;
      out = AddTested(s, out, Move(square, to, flag));
    }
  } else if (sliding) {
    while (targets) {
      const unsigned to = LSPpop(targets);
      *out = Move(square, to, flag);
      // The move is written before its path is checked, and the cursor passes it only if the path
      // is clear. For a rook on a1 with a piece on a3, a4 is written but not kept.
      out += mayMove(square, to, s.occupied);
    }
  } else {
    while (targets) out = Add(out, Move(square, LSPpop(targets), flag));
  }
  return out;
}

// Every own piece of one type, in square order.
inline void DoPieceTypeMoves(const Sides& s, MoveList& list, PieceTypes type, const std::uint64_t* table,
                             bool sliding, std::uint64_t pinned, bool captures) {
  std::uint64_t pieces = s.position.GetPieceBB(type, s.side);
  // The two target sets are disjoint, so a quiet run and a capture run never give the same move.
  const std::uint64_t targetSet = captures ? s.enemy : ~s.occupied;
  const MoveFlag flag = captures ? CAPTURE : QUIET;
  while (pieces) {
    const unsigned square = LSPpop(pieces);
    // The limit is a queen in the centre of an empty board: 14 straight squares and 13 diagonal.
    // Room is opened per piece, so the number of pieces does not matter.
    Generate(list, kMaxPieceMoves,
             [&](Move* out) { return DoPieceMoves(s, out, square, table, sliding, pinned, targetSet, flag); });
  }
}

// At most 2.
Move* DoCastleMoves(const Sides& s, Move* out) {
  // Home squares: king e1/e8, rooks h1/h8 and a1/a8. The rights are trusted: set-up and
  // make drop them once the king or the rook is not at home.
  const Position& p = s.position;
  // This is a1 or a8, so adding 4 gives the king's home and adding 7 the king-side rook's.
  const unsigned base = s.side == WHITE ? 0 : 56;
  const bool kingSide = s.side == WHITE ? p.WhiteKingCastle : p.BlackKingCastle;
  const bool queenSide = s.side == WHITE ? p.WhiteQueenCastle : p.BlackQueenCastle;
  const unsigned e = base + 4;
  // The f and g squares must be empty, and e, f and g unattacked. The king's landing square is
  // tested here, so Add needs no further test.
  if (kingSide && !(betweenArray[e][base + 7] & s.occupied) && !IsSquareThreatened(p, e, s.side) &&
      !IsSquareThreatened(p, base + 5, s.side) && !IsSquareThreatened(p, base + 6, s.side)) {
    out = Add(out, Move(e, base + 6, KING_CASTLE));
  }
  // The b, c and d squares must be empty, but only e, d and c unattacked: the king does not cross
  // b, so an attack there is no obstacle.
  if (queenSide && !(betweenArray[e][base] & s.occupied) && !IsSquareThreatened(p, e, s.side) &&
      !IsSquareThreatened(p, base + 3, s.side) && !IsSquareThreatened(p, base + 2, s.side)) {
    out = Add(out, Move(e, base + 2, QUEEN_CASTLE));
  }
  return out;
}

// At most 16 (every own piece).
Move* DoCaptureThreat(const Sides& s, Move* out, std::uint64_t checkers) {
  // Expects a single checker, as LSB takes the lowest bit alone. GetThreats names the side under
  // attack, so !s.side yields our own pieces that hit the checker.
  const unsigned target = LSB(checkers);
  // Pawn and king captures of the checker come from their own generators.
  std::uint64_t attackers = GetThreats(s.position, target, !s.side) & ~s.position.GetPieceBB(KING, s.side) &
                            ~s.position.GetPieceBB(PAWN, s.side);
  while (attackers) out = AddTested(s, out, Move(LSPpop(attackers), target, CAPTURE));
  return out;
}

// Interpositions on each square between checker and king: at most 16 pieces a square.
void DoBlockThreat(const Sides& s, MoveList& list, std::uint64_t checkers) {
  const unsigned checker = LSB(checkers);
  // The remainder strips the colour: a white rook is 9, and 9 % 6 = 3 is ROOK.
  const unsigned type = s.position.GetSquare(checker) % 6;
  // A knight jumps and a checking pawn stands next to the king, so there is no square to block.
  if (type == PAWN || type == KNIGHT) return;
  const std::uint64_t ownPawns = s.position.GetPieceBB(PAWN, s.side);
  // A rook on e8 checking a king on e1 gives e2 to e7; an adjacent checker gives none.
  std::uint64_t squares = betweenArray[checker][s.position.GetKing(s.side)];
  while (squares) {
    // The attackers of an empty square are the pieces that can move there, except pawns, whose
    // attacks are diagonal. The king may be among them, but it would still stand on the checker's
    // line, so the test drops it.
    const unsigned square = LSPpop(squares);
    // Pawn pushes onto the line came from the pawn generators.
    std::uint64_t blockers = GetThreats(s.position, square, !s.side) & ~ownPawns;
    Generate(list, 16, [&](Move* out) {
      while (blockers) out = AddTested(s, out, Move(LSPpop(blockers), square, QUIET));
      return out;
    });
  }
}

void DoQuiescenceMoves(const Sides& s, MoveList& list, std::uint64_t pinned) {
  // Pushes that promote belong here too, though they take nothing. The three pawn generators share
  // one cursor with room for 64 + 2 + 32 = 98 moves.
  Generate(list, kMaxPawnCaptures + 2 + kMaxPromotions, [&](Move* out) {
    out = DoPawnCaptures(s, out, pinned);
    out = DoPawnEnPassant(s, out);
    return DoPawnPromotions(s, out, pinned);
  });
  DoPieceTypeMoves(s, list, KNIGHT, KnightAttacks, false, pinned, true);
  DoPieceTypeMoves(s, list, BISHOP, BishopAttacks, true, pinned, true);
  DoPieceTypeMoves(s, list, KING, KingAttacks, false, pinned, true);
  DoPieceTypeMoves(s, list, ROOK, RookAttacks, true, pinned, true);
  DoPieceTypeMoves(s, list, QUEEN, QueenAttacks, true, pinned, true);
}

void DoLegalMovesNotInCheck(const Sides& s, MoveList& list, std::uint64_t pinned) {
  list.reserve(50);
  // Room for 8 pushes, 8 double pushes and 2 castles. Promotions are left to DoQuiescenceMoves
  // below.
  Generate(list, 8 + 8 + 2, [&](Move* out) {
    out = DoPawnPushes(s, out, pinned);
    out = DoPawnDoublePushes(s, out, pinned);
    return DoCastleMoves(s, out);
  });
  DoPieceTypeMoves(s, list, KNIGHT, KnightAttacks, false, pinned, false);
  DoPieceTypeMoves(s, list, BISHOP, BishopAttacks, true, pinned, false);
  DoPieceTypeMoves(s, list, QUEEN, QueenAttacks, true, pinned, false);
  DoPieceTypeMoves(s, list, ROOK, RookAttacks, true, pinned, false);
  DoPieceTypeMoves(s, list, KING, KingAttacks, false, pinned, false);
  DoQuiescenceMoves(s, list, pinned);
}

}  // namespace

// Here and in the other functions that take a mask, a piece wrongly missing from it has its moves
// kept untested.
void PawnPushes(const Position& position, MoveList& list, std::uint64_t pinned) {
  const Sides s(position);
  Generate(list, 8, [&](Move* out) { return DoPawnPushes(s, out, pinned); });
}

void PawnDoublePushes(const Position& position, MoveList& list, std::uint64_t pinned) {
  const Sides s(position);
  Generate(list, 8, [&](Move* out) { return DoPawnDoublePushes(s, out, pinned); });
}

void PawnCaptures(const Position& position, MoveList& list, std::uint64_t pinned) {
  const Sides s(position);
  Generate(list, kMaxPawnCaptures, [&](Move* out) { return DoPawnCaptures(s, out, pinned); });
}

void PawnEnPassant(const Position& position, MoveList& list) {
  const Sides s(position);
  Generate(list, 2, [&](Move* out) { return DoPawnEnPassant(s, out); });
}

void PawnPromotions(const Position& position, MoveList& list, std::uint64_t pinned) {
  const Sides s(position);
  Generate(list, kMaxPromotions, [&](Move* out) { return DoPawnPromotions(s, out, pinned); });
}

// Gives only steps to empty squares; the king's captures need KingCapturesEvade as well.
void KingEvasions(const Position& position, MoveList& list) {
  const Sides s(position);
  Generate(list, 8, [&](Move* out) { return DoKingMoves(s, out, ~s.occupied, QUIET); });
}

void KingCapturesEvade(const Position& position, MoveList& list) {
  const Sides s(position);
  Generate(list, 8, [&](Move* out) { return DoKingMoves(s, out, s.enemy, CAPTURE); });
}

// The table and sliding flag must match the piece on square, which is not looked up. A slider
// passed with sliding false would jump over blockers.
void GenerateQuietMoves(const Position& position, MoveList& list, unsigned square, const std::uint64_t* table,
                        bool sliding, std::uint64_t pinned) {
  const Sides s(position);
  Generate(list, kMaxPieceMoves,
           [&](Move* out) { return DoPieceMoves(s, out, square, table, sliding, pinned, ~s.occupied, QUIET); });
}

void GenerateCaptureMoves(const Position& position, MoveList& list, unsigned square, const std::uint64_t* table,
                          bool sliding, std::uint64_t pinned) {
  const Sides s(position);
  Generate(list, kMaxPieceMoves,
           [&](Move* out) { return DoPieceMoves(s, out, square, table, sliding, pinned, s.enemy, CAPTURE); });
}

void CastleMoves(const Position& position, MoveList& list) {
  const Sides s(position);
  Generate(list, 2, [&](Move* out) { return DoCastleMoves(s, out); });
}

// Meant for a single checker, with pawn, en passant and king captures added by their own
// generators.
void CaptureThreat(const Position& position, MoveList& list, std::uint64_t checkers) {
  const Sides s(position);
  Generate(list, 16, [&](Move* out) { return DoCaptureThreat(s, out, checkers); });
}

void BlockThreat(const Position& position, MoveList& list, std::uint64_t checkers) {
  DoBlockThreat(Sides(position), list, checkers);
}

void AddQuiescenceMoves(const Position& position, MoveList& list, std::uint64_t pinned) {
  DoQuiescenceMoves(Sides(position), list, pinned);
}

void QuiescenceMoves(const Position& position, MoveList& list) {
  list.reserve(15);
  // In check PinnedMask returns every square, so only captures and promotions that end the check
  // remain; quiet king steps and blocks are not added.
  DoQuiescenceMoves(Sides(position), list, PinnedMask(position));
}

// Serves callers that already hold the mask; in check it must be every square.
void GenerateLegalMoves(const Position& position, MoveList& list, std::uint64_t pinned) {
  DoLegalMovesNotInCheck(Sides(position), list, pinned);
}

void LegalMoves(const Position& position, MoveList& list) {
  const Sides s(position);
  const unsigned king = position.GetKing(s.side);
  if (!IsSquareThreatened(position, king, s.side)) {
    DoLegalMovesNotInCheck(s, list, PinnedMask(position));
    return;
  }
  // In check every move is tested (the pinned mask is every square).
  list.reserve(10);
  const std::uint64_t checkers = GetThreats(position, king, s.side);
  // One move cannot take or block two checkers, so only king moves are tried.
  if (GetBitCount(checkers) >= 2) {
    Generate(list, 16, [&](Move* out) {
      out = DoKingMoves(s, out, ~s.occupied, QUIET);
      return DoKingMoves(s, out, s.enemy, CAPTURE);
    });
    return;
  }
  // The two 16s are the king's quiet and capture steps together and the captures of the checker.
  // Castling is left out because it is illegal in check.
  Generate(list, 8 + 8 + kMaxPawnCaptures + 2 + kMaxPromotions + 16 + 16, [&](Move* out) {
    out = DoPawnPushes(s, out, UNIVERCE);
    out = DoPawnDoublePushes(s, out, UNIVERCE);
    out = DoPawnCaptures(s, out, UNIVERCE);
    // This can take a checking pawn that has just made its double push: the test removes that pawn
    // from the attackers.
    out = DoPawnEnPassant(s, out);
    out = DoPawnPromotions(s, out, UNIVERCE);
    out = DoKingMoves(s, out, ~s.occupied, QUIET);
    out = DoKingMoves(s, out, s.enemy, CAPTURE);
    return DoCaptureThreat(s, out, checkers);
  });
  // Runs after the cursor above is closed, because it opens one of its own for each blocking
  // square.
  DoBlockThreat(s, list, checkers);
}
