#include "board/position.h"
#include "board/position_network_hooks.h"
#include "network/input_index.h"

// The network side of Position: its inputs, its output and the input changes of a
// move (worked out with make, in position_network_hooks.h).

Network::InputLayer Position::GetInputLayer() const {
  Network::InputLayer inputs{};
  for (unsigned piece = 0; piece < N_PIECES; ++piece) {
    std::uint64_t board = Boards[piece];
    while (board) inputs[NetworkInputIndex(piece, LSPpop(board))] = 256;
  }
  return inputs;
}

std::int16_t Position::GetEvaluation() const { return static_cast<std::int16_t>(Net.QuickEval()); }

// Make passes the pieces it has already found; this form finds them on the boards.
deltaArray& Position::CalculateMoveDelta(Move move) {
  const BitBoardData& before = GetPreviousBoard();
  const unsigned piece = move.IsPromotion() ? before.GetSquare(move.GetFrom()) : GetSquare(move.GetTo());
  const unsigned captured = move.IsCapture() ? before.GetSquare(move.GetTo()) : NO_PIECE;
  FillMoveDelta(move, piece, captured);
  return Delta;
}
