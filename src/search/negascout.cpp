/*
 * Searches the game tree in negamax form: a child's score is negated and its window swapped, so
 * every node reasons from its own side to move. A node tries its cheap exits first (abort, draws,
 * tablebases, stored scores, null move), then the hash move, and only then generates and orders
 * the full list. Spent depth hands the node to Quiescence unless the side is in check. The
 * position is changed in place, so every applied move must be reverted before a node returns.
 * Killers, history and the principal variation live in the SearchData passed down the tree.
 */
#include "search/negascout.h"

#include <algorithm>
#include <cmath>

#include "board/attacks.h"
#include "board/bitboard.h"
#include "board/move_generation.h"
#include "network/evaluation.h"
#include "search/move_ordering.h"
#include "search/quiescence.h"
#include "search/score.h"
#include "search/tablebase_probe.h"
#include "search/transposition_table.h"

namespace {

// How often the current key occurs in the key history, counting up to two.
int KeyOccurrences(const Position& position) {
  const std::uint64_t key = position.GetZobristKey();
  int count = 0;
  for (const std::uint64_t previous : position.PreviousKeys) {
    // Callers only tell none, one and two or more apart, so the scan can stop at the second match.
    if (previous == key && ++count == 2) break;
  }
  return count;
}

bool IsRepetition(int occurrences, unsigned distanceFromRoot) {
  // With one earlier occurrence, distance 2 is still searched while distance 3 counts as a draw.
  return occurrences >= 2 || (occurrences == 1 && distanceFromRoot >= 3);
}

// Scores are whole numbers, so a window such as 20 to 21 has no score strictly inside and can only
// answer above or below.
bool IsPV(int alpha, int beta) { return beta != alpha + 1; }

void CountNode(const Position& position, ThreadSharedData& sharedData) {
  // The shared total grows in steps of 4096, which keeps threads from contending for the atomic at
  // every node. Relaxed order is enough for a plain counter.
  if (position.NodeCount % 4096 == 0) sharedData.nodes.fetch_add(4096, std::memory_order_relaxed);
}

bool AllowedNull(bool allowedNull, bool inCheck, int alpha, int beta, const Position& position, int staticScore) {
  // Passing while in check would leave the king to be taken, and in pawn endings having to move is
  // often the very disadvantage, so a pass would prove nothing there.
  return allowedNull && !inCheck && beta == alpha + 1 && !IsEndGame(position) &&
         GetBitCount(position.GetAllPieces()) > 4 && staticScore > beta;
}

bool IsFutile(Move move, bool inCheck, std::size_t n, bool futile, bool givesCheck) {
  // Index 0 is exempt, so that best comes from a real search: of that move, or of the hash move
  // when it heads the list.
  return !move.IsCapture() && !move.IsPromotion() && !inCheck && n >= 1 && futile && !givesCheck;
}

bool LMR(bool inCheck, const Position& position, bool givesCheck, std::size_t n) {
  // The position is the one after the move, so a capture that leaves only kings and pawns is not
  // reduced.
  return !inCheck && !IsEndGame(position) && !givesCheck && n >= 4;
}

// A checking move in a PV node is searched one ply deeper.
int extension(bool isPV, bool givesCheck) { return isPV && givesCheck ? 1 : 0; }

void StoreUnlessAborted(int score, int alphaAtEntry, Position& position, int depthRemaining, unsigned distanceFromRoot,
                        int beta, Move bestMove, unsigned initialDepth, SearchData& locals,
                        ThreadSharedData& sharedData) {
  // After an abort the score may rest on children that returned a filler value, and a stored one
  // would mislead later searches.
  if (locals.AbortSearch(position.NodeCount) || sharedData.ThreadAbort(initialDepth)) return;
  AddScoreToTable(score, alphaAtEntry, position, depthRemaining, static_cast<int>(distanceFromRoot), beta, bestMove);
}

// At the root, after a move's search: whether it ran to its end (the abort test,
// once true, stays true). A move cut short has no score; the moves searched
// before it stand. Once one has run to its end, the first iteration too may stop.
bool RootMoveCompleted(unsigned initialDepth, const Position& position, SearchData& locals,
                       ThreadSharedData& sharedData) {
  if (locals.AbortIteration(initialDepth, position.NodeCount) || sharedData.ThreadAbort(initialDepth)) return false;
  locals.RootMoveSearched();
  return true;
}

bool PawnMoveIsPlausible(const Position& position, unsigned from, unsigned to, unsigned kind, bool white) {
  const int forward = white ? 1 : -1;
  // The ranks are made signed before subtracting, since a black pawn's step is negative.
  const int rankStep = static_cast<int>(GetRank(to)) - static_cast<int>(GetRank(from));
  const unsigned fileDiff = AbsFileDiff(from, to);
  const bool targetEmpty = position.IsEmpty(to);
  if (fileDiff == 0 && rankStep == forward) {
    // A stored word can pair any kind with any squares, so kinds that belong to other moves are
    // refused here.
    return targetEmpty && kind != PAWN_DOUBLE_MOVE && kind != KING_CASTLE && kind != QUEEN_CASTLE &&
           kind != EN_PASSANT;
  }
  if (fileDiff == 1 && rankStep == forward) {
    if (kind == EN_PASSANT) return targetEmpty;  // the en passant square was checked by the caller
    return !targetEmpty;
  }
  if (fileDiff == 0 && rankStep == 2 * forward) {
    const unsigned startRank = white ? 1 : 6;
    // The midpoint is the square jumped over: from 12 to 28 it is 20, which must be empty as well.
    return kind == PAWN_DOUBLE_MOVE && GetRank(from) == startRank && targetEmpty &&
           position.IsEmpty((from + to) / 2);
  }
  return false;
}

}  // namespace

bool DeadPosition(const Position& position) {
  const std::uint64_t heavyOrPawn = position.GetPieceBB(BLACK_PAWN) | position.GetPieceBB(BLACK_ROOK) |
                                    position.GetPieceBB(BLACK_QUEEN) | position.GetPieceBB(WHITE_PAWN) |
                                    position.GetPieceBB(WHITE_ROOK) | position.GetPieceBB(WHITE_QUEEN);
  if (heavyOrPawn != 0) return false;
  const unsigned whiteMinors = GetBitCount(position.GetPieceBB(WHITE_KNIGHT) | position.GetPieceBB(WHITE_BISHOP));
  const unsigned blackMinors = GetBitCount(position.GetPieceBB(BLACK_KNIGHT) | position.GetPieceBB(BLACK_BISHOP));
  // Minor pieces are summed over both sides: a lone knight gives 1 and is dead, while a bishop
  // each gives 2 and is played on.
  return whiteMinors + blackMinors <= 1;
}

bool CheckForRep(const Position& position, unsigned distanceFromRoot) {
  // NegaScout applies the same rule through the helpers, because it needs the count again for its
  // table cut.
  return IsRepetition(KeyOccurrences(position), distanceFromRoot);
}

bool IsEndGame(const Position& position) {
  const std::uint64_t pawnsAndKings = position.GetPieceBB(BLACK_PAWN) | position.GetPieceBB(WHITE_PAWN) |
                                      position.GetPieceBB(BLACK_KING) | position.GetPieceBB(WHITE_KING);
  return position.GetAllPieces() == pawnsAndKings;
}

// NegaScout applies the hash move before any list exists to compare it with, so the word is
// checked from scratch: piece and target first, then kind, geometry and blockers, and king safety
// last.
bool HashMoveIsValid(const Position& position, Move move) {
  const unsigned from = move.GetFrom();
  const unsigned to = move.GetTo();
  const unsigned kind = move.GetFlag();
  if (kind == 6 || kind == 7) return false;  // no move has these kinds

  const bool side = position.CurrentTurn;
  const unsigned piece = position.GetSquare(from);
  if (piece == NO_PIECE || ColourOfPiece(piece) != side) return false;
  // Piece codes run six to a colour, so the remainder is the type whichever side owns the piece.
  const unsigned type = piece % 6;

  // The capture bit must match the target: an enemy piece, or for en passant
  // a pawn moving onto the empty en passant square.
  const unsigned target = position.GetSquare(to);
  if (kind == EN_PASSANT) {
    // A negative square wraps to a large unsigned number and fails the test along with everything
    // above 63.
    const bool hasEnPassant = static_cast<std::uint32_t>(position.EnPassantSquare) <= 63;
    if (type != PAWN || !hasEnPassant || to != static_cast<unsigned>(position.EnPassantSquare) || target != NO_PIECE)
      return false;
  } else if (target == NO_PIECE) {
    if (move.IsCapture()) return false;
  } else if (!move.IsCapture() || ColourOfPiece(target) == side) {
    return false;
  }

  // Promotions are exactly the pawn moves onto the last rank.
  const bool lastRank = GetRank(to) == (side == WHITE ? 7u : 0u);
  // Comparing the two truths refuses both a promotion elsewhere and a pawn reaching the last rank
  // without promoting.
  if (move.IsPromotion() != (type == PAWN && lastRank)) return false;
  if (type != PAWN && kind == PAWN_DOUBLE_MOVE) return false;
  if (type != KING && (kind == KING_CASTLE || kind == QUEEN_CASTLE)) return false;

  // The attack tables below take no occupancy, so pieces in a slider's way must be tested here.
  if ((type == BISHOP || type == ROOK || type == QUEEN) && !mayMove(from, to, position.GetAllPieces())) return false;

  const std::uint64_t toBB = SquareBB[to];
  switch (type) {
    case PAWN:
      if (!PawnMoveIsPlausible(position, from, to, kind, side == WHITE)) return false;
      break;
    case KNIGHT:
      if (!(KnightAttacks[from] & toBB)) return false;
      break;
    case BISHOP:
      if (!(BishopAttacks[from] & toBB)) return false;
      break;
    case ROOK:
      if (!(RookAttacks[from] & toBB)) return false;
      break;
    case QUEEN:
      if (!(QueenAttacks[from] & toBB)) return false;
      break;
    case KING:
      if (kind == KING_CASTLE || kind == QUEEN_CASTLE) {
        // Castling depends on more than the squares' geometry, so the word must equal a castling
        // move generated for this position.
        MoveList castles;
        CastleMoves(position, castles);
        if (std::none_of(castles.begin(), castles.end(), [&](const Move& m) { return m == move; })) return false;
      } else if (!(KingAttacks[from] & toBB)) {
        return false;
      }
      break;
  }
  // Apart from castling, nothing above looks at the mover's own king, so a pinned piece is caught
  // only here.
  return MoveIsLegal(position, move);
}

int Reduction(int depthRemaining, int n, bool isPV) {
  // In check, the remaining depth can be zero or negative; the clamp keeps the square root from
  // yielding NaN. For depth 10 and index 10 the sum is 3 + 3 = 6, which reduces by 2 in a PV node
  // and by 3 elsewhere.
  const double sum = std::sqrt(static_cast<double>(std::max(depthRemaining - 1, 0))) +
                     std::sqrt(static_cast<double>(std::max(n - 1, 0)));
  return isPV ? static_cast<int>(sum / 3.0) : static_cast<int>(0.5 * sum);
}

SearchResult NegaScout(Position& position, unsigned initialDepth, int depthRemaining, int alpha, int beta, int colour,
                       unsigned distanceFromRoot, bool allowedNull, SearchData& locals, ThreadSharedData& sharedData) {
  // Emptied ahead of every exit, so a node that returns early leaves no line from an earlier
  // sibling. The limit distance has no slot cleared.
  if (distanceFromRoot < static_cast<unsigned>(MAX_DISTANCE)) locals.pvTable[distanceFromRoot].clear();
  // The -1 is a filler, not a score: the root discards a move that was cut short.
  if (locals.AbortIteration(initialDepth, position.NodeCount) || sharedData.ThreadAbort(initialDepth))
    return {-1, Move()};
  if (distanceFromRoot == static_cast<unsigned>(MAX_DISTANCE)) return {0, Move()};
  const int distance = static_cast<int>(distanceFromRoot);
  // A draw by material, repetition or the fifty-move count ends a node inside the tree,
  // but the root searches its moves all the same: a repetition or the fifty-move count
  // is the GUI's to claim, and the answer must be a legal move whenever there is one.
  const bool root = distanceFromRoot == 0;

  if (!root && DeadPosition(position)) return {0, Move()};
  const int occurrences = KeyOccurrences(position);
  if (!root && IsRepetition(occurrences, distanceFromRoot)) return {0, Move()};

  SearchResult probed;
  // Tablebases know nothing of earlier positions, so the repetition test has to come first.
  if (ProbeTablebases(position, distanceFromRoot, colour, locals, sharedData, probed)) return probed;

  const std::uint64_t key = position.GetZobristKey();
  // Only zero-window nodes take a stored score; a PV node searches on and so builds its line.
  if (beta == alpha + 1) {
    const TTEntry entry = tTable.GetEntry(key);
    if (CheckEntry(entry, key, depthRemaining)) {
      tTable.SetNonAncient(key, position.TurnCount, distance);
      // A stored score does not know the path that led here, so a position that has occurred
      // before is searched afresh, though its entry's age is still renewed.
      if (occurrences == 0) {
        const TranspositionCut cut = UseTransposition(entry, distance, alpha, beta);
        if (cut.cutoff) return {cut.score, Move(entry.move)};
      }
    }
  }

  const bool inCheck = IsInCheck(position);
  // A side in check is searched on even at depth zero or below, so later code must cope with
  // negative depths.
  if ((depthRemaining <= 0 && !inCheck) ||
      locals.FinishByEvaluation(initialDepth, distanceFromRoot, position.NodeCount))
    return Quiescence(position, initialDepth, alpha, beta, colour, distanceFromRoot, depthRemaining, locals,
                      sharedData);

  const int staticScore = colour * EvaluatePositionNet(position, locals.evalCache);

  if (AllowedNull(allowedNull, inCheck, alpha, beta, position, staticScore)) {
    position.ApplyNullMove();
    // Depth 7 leaves the child 7 - 1 - 4 = 2 plies, and depth 6 leaves it 6 - 1 - 3 = 2. The false
    // argument stops the reply from being a second pass in a row.
    const int R = depthRemaining > 6 ? 4 : 3;
    const SearchResult child = NegaScout(position, initialDepth, depthRemaining - 1 - R, -beta, -beta + 1, -colour,
                                         distanceFromRoot + 1, false, locals, sharedData);
    position.RevertNullMove();
    // Returning beta keeps a higher score, such as a mate that rests on the pass, from leaving the
    // node.
    if (-child.score >= beta) return {beta, Move()};
  }

  // At distance 4 scores lie between -9996 and 9996. If alpha is already 9997, a quicker mate is
  // known elsewhere, the window closes and the node ends.
  alpha = std::max(alpha, matedIn(distance));
  beta = std::min(beta, mateIn(distance));
  if (alpha >= beta) return {alpha, Move()};
  // Alpha rises as moves improve it, but the table store needs the bound the node began with.
  const int alphaAtEntry = alpha;
  // Judged after the clipping above, which may have narrowed the window to one.
  const bool isPV = IsPV(alpha, beta);
  const bool side = position.CurrentTurn;

  int best = -SCORE_INFINITE;
  Move bestMove;
  int b = beta;

  const Move hashMove = GetHashMove(position, distance);
  // Past 99 half-moves the node is a draw unless the side is mated, which only the move list can
  // show, so the hash move is not tried first.
  if (!hashMove.IsUninitialized() && (root || position.FiftyMoveCount <= 99) && HashMoveIsValid(position, hashMove)) {
    position.ApplyMove(hashMove);
    tTable.PreFetch(position.GetZobristKey());
    const int ext = extension(isPV, IsInCheck(position));
    const SearchResult child = NegaScout(position, initialDepth, depthRemaining - 1 + ext, -beta, -alpha, -colour,
                                         distanceFromRoot + 1, true, locals, sharedData);
    position.RevertMove();
    CountNode(position, sharedData);
    // No move has finished yet, so the result is -SCORE_INFINITE with an unset move.
    if (distanceFromRoot == 0 && !RootMoveCompleted(initialDepth, position, locals, sharedData))
      return {best, bestMove};

    const int score = -child.score;
    if (score > best) {
      best = score;
      bestMove = hashMove;
    }
    if (score > alpha) {
      UpdatePV(hashMove, distance, locals.pvTable);
      // A cut-off here spares generating and ordering the whole list.
      if (score >= beta) {
        AddKiller(hashMove, distance, locals.killers);
        AddHistory(hashMove, depthRemaining, locals.history, side);
        StoreUnlessAborted(best, alphaAtEntry, position, depthRemaining, distanceFromRoot, beta, bestMove,
                           initialDepth, locals, sharedData);
        return {score, hashMove};
      }
      alpha = score;
      b = score + 1;
    } else {
      b = alpha + 1;
    }
  }

  MoveList moves;
  LegalMoves(position, moves);
  // Tested before the fifty-move draw, so a mate delivered by the hundredth half-move still counts
  // as mate.
  if (moves.empty()) return {inCheck ? matedIn(distance) : 0, Move()};
  if (!root && position.FiftyMoveCount > 99) return {0, Move()};

  OrderMoves(moves, position, distance, locals);
  // Without a hash move the ordering is weaker, so depth 4 drops to 3 while 3 stays. The lowered
  // depth also governs pruning, history and the stored entry.
  if (hashMove.IsUninitialized() && depthRemaining > 3) --depthRemaining;
  // At depth 2 the margin is 250: a static score of 100 gives 350, which is futile against an
  // alpha of 400. The cast keeps a negative depth from comparing as a huge unsigned number, and
  // the clamp keeps the index valid.
  const bool futile = depthRemaining < static_cast<int>(FutilityMargins.size()) &&
                      staticScore + FutilityMargins[std::max(depthRemaining, 0)] < alpha;

  for (std::size_t n = 0; n < moves.size(); ++n) {
    const Move move = moves[n];
    // Searched above; it still takes up an index, which the limits on n count.
    if (move == hashMove) continue;

    position.ApplyMove(move);
    tTable.PreFetch(position.GetZobristKey());
    CountNode(position, sharedData);
    const bool givesCheck = IsInCheck(position);

    int ext = 0;
    if (!isPV) {
      // Tested only after the move is applied, since givesCheck needs the new position; the skip
      // must therefore revert it.
      if (IsFutile(move, inCheck, n, futile, givesCheck)) {
        position.RevertMove();
        continue;
      }
    } else {
      ext = extension(isPV, givesCheck);
    }
    const int childDepth = depthRemaining - 1 + ext;

    if (LMR(inCheck, position, givesCheck, n)) {
      const int R = Reduction(depthRemaining, static_cast<int>(n), isPV);
      const SearchResult reduced = NegaScout(position, initialDepth, childDepth - R, -alpha - 1, -alpha, -colour,
                                             distanceFromRoot + 1, true, locals, sharedData);
      // A reduced search that fails to beat alpha settles the move without changing best; anything
      // higher is searched again at full depth.
      if (-reduced.score <= alpha) {
        position.RevertMove();
        continue;
      }
    }

    // Until a first move has been searched b is beta; after that it is alpha + 1, so later moves
    // need only be shown to be no better.
    SearchResult child = NegaScout(position, initialDepth, childDepth, -b, -alpha, -colour, distanceFromRoot + 1,
                                   true, locals, sharedData);
    int score = -child.score;
    // A score strictly inside the window is only a bound from the narrow search, so the full
    // window finds its value. In a zero-window node this cannot happen.
    if (n >= 1 && alpha < score && score < beta) {
      child = NegaScout(position, initialDepth, childDepth, -beta, -alpha, -colour, distanceFromRoot + 1, true,
                        locals, sharedData);
      score = -child.score;
    }
    position.RevertMove();
    if (distanceFromRoot == 0 && !RootMoveCompleted(initialDepth, position, locals, sharedData)) break;

    if (score > best) {
      best = score;
      bestMove = move;
    }
    // At the start of each pass best is at most alpha, so only the move just searched can exceed
    // it and head the new line.
    if (best > alpha) {
      alpha = best;
      UpdatePV(move, distance, locals.pvTable);
    }
    if (alpha >= beta) {
      AddKiller(move, distance, locals.killers);
      AddHistory(move, depthRemaining, locals.history, side);
      break;
    }
    b = alpha + 1;
  }

  StoreUnlessAborted(best, alphaAtEntry, position, depthRemaining, distanceFromRoot, beta, bestMove, initialDepth,
                     locals, sharedData);
  return {best, bestMove};
}
