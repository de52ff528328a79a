#pragma once

#include <string>

#include "tools/match/elo.h"
#include "tools/match/game.h"
#include "tools/match/match_options.h"

// Losses that were no chess: counted per engine.
struct EngineFaults {
  int TimeLosses = 0;
  int IllegalMoves = 0;
  int Crashes = 0;
};

// The state of a match, from engine1's point of view.
struct MatchTally {
  std::string Names[2];
  int GamesPlanned = 0;
  MatchScore Score;  // engine1's wins, draws and losses
  EngineFaults Faults[2];

  // Counts a finished game; engine1White tells the colours.
  void Add(const GameRecord& game, bool engine1White);
};

// Game n (from 0) of a match: its opening index and whether engine1 has white.
// Each opening is played twice, engine1 white first.
inline int OpeningOfGame(int game, int startOpening) { return startOpening + game / 2; }
inline bool Engine1WhiteInGame(int game) { return game % 2 == 0; }

// "Game 3 of 20: A - B 1-0 (normal, White mates) | A: W/D/L 2/1/0"
std::string ProgressLine(int gameNumber, const GameRecord& game, const std::string& white, const std::string& black,
                         const MatchTally& tally);

// The closing report, several lines, the last one "Score of A vs B: W - L - D [p] N Elo ...".
std::string FinalReport(const MatchTally& tally);

// Plays the whole match: progress on standard output, errors on standard error. The exit
// code: 0 after the match, 1 when an engine does not start or the PGN file cannot be
// written, 2 when the openings do not serve.
int RunMatch(const MatchOptions& options);
