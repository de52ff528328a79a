#include "board/position.h"
#include "board/position_network_hooks.h"
#include "network/input_index.h"

// The network side of Position: its inputs and its output. The input changes of a
// move are worked out with make, in position_network_hooks.h.

Network::InputLayer Position::GetInputLayer() const {
  Network::InputLayer inputs{};
  for (unsigned piece = 0; piece < N_PIECES; ++piece) {
    std::uint64_t board = Boards[piece];
    while (board) inputs[NetworkInputIndex(piece, LSPpop(board))] = 256;
  }
  return inputs;
}

std::int16_t Position::GetEvaluation() const { return static_cast<std::int16_t>(Net.QuickEval()); }

deltaArray& Position::CalculateMoveDelta(Move move) {
  FillMoveDelta(move);
  return Delta;
}
