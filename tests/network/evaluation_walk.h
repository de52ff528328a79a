#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "board/move_generation.h"
#include "board/position.h"

// Walks every position of an EPD file and two plies below it, and writes one line
// per position: the evaluation of the position, of each position one move on, and
// a hash of those two moves on. The per-level programs evaluate incrementally with
// their own vector code; the cross-level test evaluates from scratch with scalar
// code, and the two texts must agree.
namespace evaluation_walk {

using Evaluate = std::function<std::int32_t(const Position&)>;

// network: evaluate with this network instead of the embedded one (null: the embedded).
inline std::string Walk(const std::string& epdPath, const Network* network, const Evaluate& evaluate) {
  std::ifstream epd(epdPath);
  std::string text;
  for (std::string line; std::getline(epd, line);) {
    const std::string fen = line.substr(0, line.find(';'));
    Position position;
    if (!position.InitialiseFromFen(std::string_view(fen))) {
      text += "BAD FEN " + fen + "\n";
      continue;
    }
    if (network) {
      position.Net = *network;
      position.Net.RecalculateIncremental(position.GetInputLayer());
    }
    text += std::to_string(evaluate(position));
    std::uint64_t hash = 1469598103934665603ull;
    MoveList moves;
    LegalMoves(position, moves);
    for (const Move move : moves) {
      position.ApplyMove(move);
      text += ' ' + std::to_string(evaluate(position));
      MoveList replies;
      LegalMoves(position, replies);
      for (const Move reply : replies) {
        position.ApplyMove(reply);
        hash = (hash ^ static_cast<std::uint32_t>(evaluate(position))) * 1099511628211ull;
        position.RevertMove();
      }
      position.RevertMove();
    }
    text += " | " + std::to_string(hash) + "\n";
  }
  return text;
}

}  // namespace evaluation_walk
