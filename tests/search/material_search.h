#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "board/position.h"
#include "material_network.h"
#include "network/init_network.h"
#include "search/search_control.h"
#include "search/search_data.h"
#include "search/search_threads.h"
#include "search/thread_shared_data.h"
#include "search/transposition_table.h"

// Fixed-depth searches scored by the material network, with their exact
// figures. They pin the search and ordering rules independently of the trained
// network: a change of a pruning margin, a reduction, the move order or the
// table's bounds moves them; a new trained network does not. A change that
// moves them updates this table and says so in its commit message; the new
// figures, in this order: build/tests/search/search_lines_x64 material
struct MaterialSearchCase {
  std::string_view fen;
  int depth;
  std::uint64_t nodes;  // moves made by the search (the position's own count)
  std::string_view bestMove;
  std::int32_t score;
};

inline constexpr std::array<MaterialSearchCase, 3> kMaterialSearches = {{
    // Middlegame with castling on both sides, white to move.
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 12, 940388, "d5e6", -83},
    // Middlegame, black to move.
    {"4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19", 13, 1209029, "f5d3", 14},
    // Kings and pawns only: no null move and no late-move reduction.
    {"8/1p3pp1/7p/5P1P/2k3P1/8/2K2P2/8 w - - 0 1", 14, 1516108, "f5f6", 173},
}};

struct SearchFigure {
  std::uint64_t nodes = 0;
  std::string bestMove;
  std::int32_t score = 0;
};

inline const Network& MaterialNetwork() {
  static const Network network = InitNetwork(material_network::Text());
  return network;
}

// One search as "go depth" runs it (one thread, no time limit, fresh state),
// with the material network and an empty table of the start-up size (1 MB).
// ZobristInit and BBInit must have run; nothing is written. An unreadable FEN
// gives the best move "BAD FEN".
inline SearchFigure MaterialSearch(std::string_view fen, int depth) {
  Position position;
  if (!position.InitialiseFromFen(fen)) return {0, "BAD FEN", 0};
  position.Net = MaterialNetwork();
  position.Net.RecalculateIncremental(position.GetInputLayer());

  tTable.SetSize(1);
  tTable.ResetTable();
  SearchControl control;
  ThreadSharedData sharedData(1, true, control);
  const auto locals = std::make_unique<SearchData>();
  constexpr std::int32_t kNoTimeLimit = std::numeric_limits<std::int32_t>::max();
  SearchPosition(position, sharedData, 0, kNoTimeLimit, kNoTimeLimit, depth, *locals);

  SearchFigure figure;
  figure.nodes = position.NodeCount;
  sharedData.GetBestMove().Print(figure.bestMove);
  figure.score = sharedData.GetAspirationScore();
  return figure;
}

inline std::string FigureText(const SearchFigure& figure) {
  return "nodes " + std::to_string(figure.nodes) + " bestmove " + figure.bestMove + " score " +
         std::to_string(figure.score);
}
