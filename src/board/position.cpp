#include "board/position.h"

#include "board/position_network_hooks.h"

namespace {
inline bool IsSquare(std::int32_t square) { return static_cast<std::uint32_t>(square) <= 63; }
}  // namespace

Position::Position() {
  StartingPosition();
  NodeCount = 0;
  TbHits = 0;
}

Position::~Position() = default;

void Position::Reset() {
  PreviousKeys.clear();
  ZobristKey = EMPTY;
  ResetBoard();
  InitParamiters();
}

std::uint64_t Position::GenerateZobristKey() const {
  const std::uint64_t* keys = ZobristTable.data();
  std::uint64_t key = EMPTY;
  for (unsigned piece = 0; piece < N_PIECES; ++piece) {
    std::uint64_t board = Boards[piece];
    while (board) key ^= keys[piece * 64 + LSPpop(board)];
  }
  if (CurrentTurn == WHITE) key ^= keys[ZOBRIST_SIDE];
  if (WhiteKingCastle) key ^= keys[ZOBRIST_WHITE_KING_CASTLE];
  if (WhiteQueenCastle) key ^= keys[ZOBRIST_WHITE_QUEEN_CASTLE];
  if (BlackKingCastle) key ^= keys[ZOBRIST_BLACK_KING_CASTLE];
  if (BlackQueenCastle) key ^= keys[ZOBRIST_BLACK_QUEEN_CASTLE];
  if (IsSquare(EnPassantSquare)) key ^= keys[ZOBRIST_EN_PASSANT + (EnPassantSquare & 7)];
  return key;
}

void Position::ApplyMove(Move move) {
  PreviousKeys.push_back(ZobristKey);
  SaveParamiters();
  SaveBoard();

  const unsigned from = move.GetFrom();
  const unsigned to = move.GetTo();
  const unsigned kind = move.GetFlag();
  const bool side = CurrentTurn;
  const std::uint64_t fromBB = SquareBB[from];
  const std::uint64_t toBB = SquareBB[to];
  const std::uint64_t* keys = ZobristTable.data();

  // The key is brought up to date here, kind by kind, with the pieces that make already
  // knows; IncrementZobristKey computes the same from the boards alone.
  std::uint64_t key = ZobristKey ^ keys[ZOBRIST_SIDE];
  if (IsSquare(EnPassantSquare)) key ^= keys[ZOBRIST_EN_PASSANT + (EnPassantSquare & 7)];

  EnPassantSquare = -1;
  CaptureSquare = -1;
  FiftyMoveCount = NextCount(FiftyMoveCount);

  // Moves come from the generator (or are checked against it): the piece on from belongs
  // to the side to move, the piece on a capture's to square to the other side, and the
  // to square of any other kind is empty. The boards are disjoint, so clearing a square
  // means clearing it on the one board that holds it.
  unsigned piece = GetSquare(from, side);
  if (piece == NO_PIECE) [[unlikely]]
    piece = GetSquare(from);

  unsigned captured = NO_PIECE;
  if (move.IsCapture()) {
    CaptureSquare = static_cast<std::int32_t>(to);
    FiftyMoveCount = 0;
    if (kind != EN_PASSANT) {
      captured = GetSquare(to, !side);
      if (captured == NO_PIECE) [[unlikely]]
        captured = GetSquare(to);
      if (captured != NO_PIECE) {
        Boards[captured] &= ~toBB;
        key ^= keys[captured * 64 + to];
      }
    }
  } else if (piece == Piece(PAWN, side) || move.IsPromotion()) {
    FiftyMoveCount = 0;
  }

  if (piece != NO_PIECE) {
    // Set before clear, so that a move from a square onto itself leaves it empty.
    Boards[piece] = (Boards[piece] | toBB) & ~fromBB;
    if (!move.IsPromotion() && from != to) key ^= keys[piece * 64 + from] ^ keys[piece * 64 + to];
  }

  if (kind == PAWN_DOUBLE_MOVE) {
    EnPassantSquare = static_cast<std::int32_t>((from + to) / 2);
    key ^= keys[ZOBRIST_EN_PASSANT + GetFile(to)];
  } else if (kind >= KING_CASTLE && kind != CAPTURE) {
    key ^= ApplySpecialMove(move, piece);
  }

  TurnCount = NextCount(TurnCount);
  NextTurn();
  const std::uint64_t touched = fromBB | toBB;
  constexpr std::uint64_t homeSquares = 0x9100000000000091ULL;  // a1 e1 h1 a8 e8 h8
  if ((touched & homeSquares) || kind == KING_CASTLE || kind == QUEEN_CASTLE) {
    UpdateCastleRights(move);
    const BoardParamiterData& before = GetPreviousParamiters();
    if (WhiteKingCastle != before.WhiteKingCastle) key ^= keys[ZOBRIST_WHITE_KING_CASTLE];
    if (WhiteQueenCastle != before.WhiteQueenCastle) key ^= keys[ZOBRIST_WHITE_QUEEN_CASTLE];
    if (BlackKingCastle != before.BlackKingCastle) key ^= keys[ZOBRIST_BLACK_KING_CASTLE];
    if (BlackQueenCastle != before.BlackQueenCastle) key ^= keys[ZOBRIST_BLACK_QUEEN_CASTLE];
  }
  ZobristKey = key;
  NetOnMove(move, piece, captured);
  ++NodeCount;
}

// Castling, en passant and promotions: the rest of their board change, and the keys it
// adds. Kept out of line so that the common kinds stay lean.
std::uint64_t Position::ApplySpecialMove(Move move, unsigned piece) {
  const unsigned from = move.GetFrom();
  const unsigned to = move.GetTo();
  const unsigned kind = move.GetFlag();
  const unsigned base = from & 0x38;
  const bool side = CurrentTurn;
  const std::uint64_t* keys = ZobristTable.data();
  if (kind == EN_PASSANT) {
    const unsigned taken = base + GetFile(to);
    const unsigned pawn = GetSquare(taken);
    if (pawn != NO_PIECE) Boards[pawn] &= ~SquareBB[taken];
    return keys[Piece(PAWN, !side) * 64 + taken];
  }
  if (kind == KING_CASTLE || kind == QUEEN_CASTLE) {
    if (side == WHITE) {
      WhiteKingCastle = WhiteQueenCastle = false;
    } else {
      BlackKingCastle = BlackQueenCastle = false;
    }
    const unsigned rookFrom = kind == KING_CASTLE ? base + 7 : base;
    const unsigned rookTo = kind == KING_CASTLE ? base + 5 : base + 3;
    const unsigned rook = GetSquare(rookFrom);
    SetSquare(rookTo, rook);
    if (rook == NO_PIECE) return EMPTY;
    Boards[rook] &= ~SquareBB[rookFrom];
    return keys[rook * 64 + rookFrom] ^ keys[rook * 64 + rookTo];
  }
  // A promotion: the pawn just put on to becomes the promoted piece.
  const unsigned promoted = Piece(static_cast<PieceTypes>((kind & 3) + 1), side);
  const std::uint64_t toBB = SquareBB[to];
  Boards[piece == NO_PIECE ? promoted : piece] &= ~toBB;
  Boards[promoted] |= toBB;
  return keys[Piece(PAWN, side) * 64 + from] ^ keys[promoted * 64 + to];
}

void Position::RevertMove() {
  RestorePreviousBoard();
  RestorePreviousParamiters();
  ZobristKey = PreviousKeys.back();
  PreviousKeys.pop_back();
  NetOnRevert();
}

void Position::ApplyNullMove() {
  PreviousKeys.push_back(ZobristKey);
  SaveParamiters();
  CaptureSquare = -1;
  EnPassantSquare = -1;
  FiftyMoveCount = NextCount(FiftyMoveCount);
  TurnCount = NextCount(TurnCount);
  NextTurn();
  IncrementZobristKey(Move());
  NetOnNullMove();
}

void Position::RevertNullMove() {
  RestorePreviousParamiters();
  ZobristKey = PreviousKeys.back();
  PreviousKeys.pop_back();
  NetOnRevert();
}

void Position::IncrementZobristKey(Move move) {
  const std::uint64_t* keys = ZobristTable.data();
  const BoardParamiterData& before = GetPreviousParamiters();
  std::uint64_t key = ZobristKey ^ keys[ZOBRIST_SIDE];
  if (IsSquare(before.EnPassantSquare)) key ^= keys[ZOBRIST_EN_PASSANT + (before.EnPassantSquare & 7)];

  if (!move.IsUninitialized()) {
    const unsigned from = move.GetFrom();
    const unsigned to = move.GetTo();
    const unsigned kind = move.GetFlag();
    const unsigned base = from & 0x38;

    // A square that holds no piece adds no key, so that even a move that finds an empty
    // square keeps the key equal to GenerateZobristKey.
    if (!move.IsPromotion()) {
      const unsigned moved = GetSquare(to);
      if (moved != NO_PIECE) key ^= keys[moved * 64 + from] ^ keys[moved * 64 + to];
    }
    if (kind == EN_PASSANT) key ^= keys[Piece(PAWN, CurrentTurn) * 64 + base + GetFile(to)];
    if (IsSquare(EnPassantSquare)) key ^= keys[ZOBRIST_EN_PASSANT + (EnPassantSquare & 7)];
    if (move.IsCapture() && kind != EN_PASSANT) {
      const unsigned captured = GetPreviousBoard().GetSquare(to);
      if (captured != NO_PIECE) key ^= keys[captured * 64 + to];
    }
    if (WhiteKingCastle != before.WhiteKingCastle) key ^= keys[ZOBRIST_WHITE_KING_CASTLE];
    if (WhiteQueenCastle != before.WhiteQueenCastle) key ^= keys[ZOBRIST_WHITE_QUEEN_CASTLE];
    if (BlackKingCastle != before.BlackKingCastle) key ^= keys[ZOBRIST_BLACK_KING_CASTLE];
    if (BlackQueenCastle != before.BlackQueenCastle) key ^= keys[ZOBRIST_BLACK_QUEEN_CASTLE];
    if (kind == KING_CASTLE || kind == QUEEN_CASTLE) {
      const unsigned rookFrom = kind == KING_CASTLE ? base + 7 : base;
      const unsigned rookTo = kind == KING_CASTLE ? base + 5 : base + 3;
      const unsigned rook = GetSquare(rookTo);
      if (rook != NO_PIECE) key ^= keys[rook * 64 + rookFrom] ^ keys[rook * 64 + rookTo];
    }
    if (move.IsPromotion()) {
      const bool mover = !CurrentTurn;
      key ^= keys[Piece(PAWN, mover) * 64 + from];
      key ^= keys[Piece(static_cast<PieceTypes>((kind & 3) + 1), mover) * 64 + to];
    }
  }
  ZobristKey = key;
}
