#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/match/time_control.h"
#include "tools/match/uci_engine.h"

// How a game ended, as the PGN Termination tag names it.
enum class Termination { Normal, Adjudication, TimeForfeit, IllegalMove, Crash, Unterminated };

// "normal", "adjudication", "time forfeit", "illegal move", "crash", "unterminated".
const char* TerminationName(Termination termination);

struct GameSetup {
  std::string Fen;  // six fields, a position the board code accepts
  const EngineConfig* White = nullptr;
  const EngineConfig* Black = nullptr;
  TimeControl Control;
  std::int64_t TimeMarginMs = 0;
  int MaxPlies = 600;  // reached without a result by the rules: a draw
};

struct GameRecord {
  std::string Fen;
  std::string Date;  // "YYYY.MM.DD", local time at the start
  std::int64_t FirstMoveNumber = 1;
  bool WhiteMovesFirst = true;
  std::vector<std::string> SanMoves;
  std::string Result = "*";  // "1-0", "0-1", "1/2-1/2", "*"
  Termination How = Termination::Unterminated;
  std::string Reason;  // for people: "White mates", "Black loses on time", ...
  // The colour (true = white) that lost by time, an illegal move or a crash.
  std::optional<bool> Offender;
};

// Plays one game between fresh processes of the two engines (each is quit or killed at
// the end), adjudicated by the rules of chess alone plus the ply limit.
GameRecord PlayGame(const GameSetup& setup);
