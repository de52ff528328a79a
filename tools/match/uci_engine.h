#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/match/engine_process.h"

// How to run one engine: the program with its arguments, and the options to set.
struct EngineConfig {
  std::vector<std::string> Argv;
  std::vector<std::pair<std::string, std::string>> Options;  // name, value
};

// One UCI engine process, seen from the match: start-up handshake and one search per move.
class UciEngine {
 public:
  // How long the engine may take to answer "uci" and each "isready".
  static constexpr std::chrono::seconds kHandshakeTimeout{10};

  enum class Reply { Move, Timeout, Closed };

  // Starts the program and sends "uci"; false when no process could be made. Starting
  // both engines first and then waiting for each lets their start-ups overlap.
  bool Start(const EngineConfig& config);

  // Waits for "uciok" (remembering "id name"), sends the options as setoption lines, then
  // "isready" (waiting for "readyok"), "ucinewgame" and "isready" again, so that clearing
  // for the new game does not eat into the first move's clock. False when the engine
  // leaves or is silent for longer than kHandshakeTimeout.
  bool Handshake(const EngineConfig& config);

  // The name the engine gave in "id name" (empty when it gave none).
  const std::string& IdName() const { return idName_; }

  // Sends the position line and the go line and reads until "bestmove", for at most
  // allowanceMs from sending go. usedMs: the time from go to bestmove, on a monotonic
  // clock. move: the word after "bestmove" (empty when there is none). The engine is
  // killed when it does not move in time.
  Reply Think(std::string_view positionLine, std::string_view goLine, std::int64_t allowanceMs, std::string& move,
              std::int64_t& usedMs);

  // Asks the engine to quit, and kills it when it does not.
  void Quit() { process_.Quit(std::chrono::milliseconds(1000)); }

 private:
  // Reads until a line whose first word is word; false on silence or the end of output.
  bool WaitFor(std::string_view word, EngineProcess::Clock::time_point deadline);

  EngineProcess process_;
  std::string idName_;
};
