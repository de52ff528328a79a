#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/match/time_control.h"
#include "tools/match/uci_engine.h"

// One side of the match as the command line gives it.
struct MatchEngine {
  std::string Command;  // as typed
  EngineConfig Config;  // program found, options to set
  std::string Name;     // empty: the engine's own "id name"
};

struct MatchOptions {
  MatchEngine Engines[2];
  std::string OpeningsPath;
  int Games = 0;
  int StartOpening = 0;
  TimeControl Control;
  int Concurrency = 1;
  std::string PgnPath;  // empty: no PGN
  std::int64_t TimeMarginMs = 0;
  int MaxPlies = 600;
};

enum class ParseStatus { Ok, Help, Error };

// Reads the arguments after the program name. Error leaves a one-line message in error.
ParseStatus ParseMatchOptions(const std::vector<std::string_view>& args, MatchOptions& options, std::string& error);

// The help text, several lines.
std::string MatchUsage();
