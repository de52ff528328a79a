#pragma once

#include "board/position.h"
#include "network/input_index.h"

// The inputs that the move just made switched off and on, in the order the pieces are
// found. piece stood on from (the pawn, for a promotion); captured was taken on to (not
// read for en passant). Reads the boards after the move, with the board before it on
// the history.
inline void Position::FillMoveDelta(Move move, unsigned piece, unsigned captured) {
  const unsigned from = move.GetFrom();
  const unsigned to = move.GetTo();
  const unsigned kind = move.GetFlag();
  const unsigned base = from & 0x38;

  Delta.Size = 0;
  // A square found empty adds no input: NO_PIECE has no input of its own, and its
  // index would fall on another piece's input.
  const auto add = [this](unsigned p, unsigned square, std::int16_t change) {
    if (p == NO_PIECE) return;
    Delta.Entries[Delta.Size++] = deltaEntry{NetworkInputIndex(p, square), change};
  };

  if (!move.IsPromotion()) {
    add(piece, from, -1);
    add(piece, to, +1);
  }
  if (kind == EN_PASSANT) {
    const unsigned taken = base + GetFile(to);
    add(GetPreviousBoard().GetSquare(taken), taken, -1);
  } else if (move.IsCapture()) {
    add(captured, to, -1);
  }
  if (kind == KING_CASTLE) {
    const unsigned rook = GetSquare(base + 5);
    add(rook, base + 7, -1);
    add(rook, base + 5, +1);
  } else if (kind == QUEEN_CASTLE) {
    const unsigned rook = GetSquare(base + 3);
    add(rook, base, -1);
    add(rook, base + 3, +1);
  }
  if (move.IsPromotion()) {
    add(piece, from, -1);
    add(Piece(static_cast<PieceTypes>((kind & 3) + 1), !CurrentTurn), to, +1);
  }
}

// Where the network follows the board: make (after the key update), null move, unmake
// of either, every set-up that rebuilds the position from text, and moves from text.
inline void Position::NetOnMove(Move move, unsigned piece, unsigned captured) {
  Delta.Size = 0;
  if (!move.IsUninitialized()) FillMoveDelta(move, piece, captured);
  Net.ApplyDelta(Delta);
}

inline void Position::NetOnNullMove() {
  Delta.Size = 0;
  Net.ApplyDelta(Delta);
}

inline void Position::NetOnRevert() { Net.ApplyInverseDelta(); }

inline void Position::NetRecalculate() { Net.RecalculateIncremental(GetInputLayer()); }

// After a move from text, which is never taken back: the incremental update has already
// brought the accumulator to the new board, so only the saved stack is emptied.
inline void Position::NetForgetSaved() { Net.ForgetSavedAccumulators(); }
