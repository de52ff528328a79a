#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_paramiters.h"
#include "board/move.h"
#include "board/piece_boards.h"
#include "board/zobrist.h"
#include "network/delta_array.h"
#include "network/init_network.h"
#include "network/network.h"

// The one position type: the protocol's position, the benchmark's and every search
// thread's private copy. Make and unmake nest like brackets: every make pushes one entry
// onto each history it touches and the matching unmake pops it.
class Position : public BoardParamiters, public BitBoard {
 public:
  // The standard start position. ZobristInit and BBInit must have run.
  Position();
  Position(const Position&) = default;
  Position& operator=(const Position&) = default;
  ~Position() override;

  // Empty board, default parameters, empty histories, key 0; counters are kept.
  void Reset();

  std::uint64_t GetZobristKey() const { return ZobristKey; }
  // Entry index of PreviousKeys, 0 being the oldest.
  std::uint64_t GetPreviousKey(std::size_t index) const { return PreviousKeys[index]; }
  std::uint64_t GenerateZobristKey() const;

  // Makes a move of the legal move generator (or a validated hash move); no checks.
  void ApplyMove(Move move);
  void RevertMove();
  void ApplyNullMove();
  void RevertNullMove();
  // Brings ZobristKey from the position before the move just made to the current one.
  void IncrementZobristKey(Move move);

  // Board-only capture for static exchange: moves the piece on from onto to and touches
  // nothing but the boards and their history.
  void ApplySEECapture(Move move) {
    SaveBoard();
    const unsigned from = move.GetFrom();
    const unsigned to = move.GetTo();
    SetSquare(to, GetSquare(from));
    ClearSquare(from);
  }
  void RevertSEECapture() { RestorePreviousBoard(); }

  // FEN set-up from exactly six fields. False, and the position unchanged, when a field
  // cannot be read or the position is one the board code cannot handle (not exactly one
  // king a side, a pawn on the first or last rank, the side not to move in check).
  bool InitialiseFromFen(const std::vector<std::string>& fields);
  bool InitialiseFromFen(std::string placement, std::string side, std::string castling, std::string enPassant,
                         std::string halfMove, std::string fullMove);
  // A whole FEN in one text; missing trailing fields take defaults, words after the
  // sixth are not read.
  bool InitialiseFromFen(std::string_view fen);
  void StartingPosition();

  // Makes the move that a coordinate text (e2e4, e7e8q) names, with its kind found from
  // the board. False, and nothing made, when the text names no legal move. The move is
  // never taken back: the key history keeps it for the repetition test, and the
  // network's saved stack is left empty, however many moves are made this way.
  bool ApplyMove(std::string_view text);

  // Writes the board diagram to standard output.
  void Print() const;

  // The network's 768 inputs for the current board: 256 where a piece stands on a
  // square, 0 elsewhere.
  Network::InputLayer GetInputLayer() const;
  // The network output of the position, kept to its low 16 bits.
  std::int16_t GetEvaluation() const;
  // Fills Delta with the network inputs that the move just made (not the empty move)
  // switched on and off, reading the boards after it and the board before it.
  deltaArray& CalculateMoveDelta(Move move);

  // The accumulator follows every make and unmake; copies share the weights.
  Network Net = InitNetwork();
  std::uint64_t NodeCount = 0;
  std::uint64_t TbHits = 0;
  std::uint64_t ZobristKey = EMPTY;
  std::vector<std::uint64_t> PreviousKeys;
  // The network input changes of the last move made.
  deltaArray Delta;

 private:
  // Where the network state follows the board (position_network_hooks.h).
  // piece: the one that stood on from; captured: the one taken on to (NO_PIECE for
  // en passant and non-captures).
  void NetOnMove(Move move, unsigned piece, unsigned captured);
  void NetOnNullMove();
  void NetOnRevert();
  void NetRecalculate();
  void NetForgetSaved();
  void FillMoveDelta(Move move, unsigned piece, unsigned captured);

  std::uint64_t ApplySpecialMove(Move move, unsigned piece);
};

// Square number of a square name ("e3" is 20), -1 for "-"; no range check.
std::int32_t AlgebraicToPos(std::string_view text);

// Whether a text begins with two squares a1-h8, as every move text does (e2e4, e7e8q);
// what follows them is for Position::ApplyMove to read or ignore.
bool IsMoveText(std::string_view text);

// FEN letter of a piece; NO_PIECE gives a blank.
char PieceToChar(unsigned piece);
