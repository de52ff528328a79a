#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/game_rules.h"
#include "tools/datagen/training_line.h"

struct SelfPlaySettings {
  std::int32_t depth = 8;        // fixed search depth of every move
  std::int32_t randomPlies = 4;  // uniform random legal moves after the opening
  std::uint64_t seed = 0;        // with the game's index, seeds the game's random plies
};

// Adjudication: a side wins once the score (white's view) has been at least this far on its side for
// kWinPlies plies in a row; a game that reaches kMaxGamePlies plies is a draw.
inline constexpr std::int32_t kWinScore = 2000;
inline constexpr int kWinPlies = 6;
inline constexpr int kMaxGamePlies = 400;

// How a game ended.
enum class GameEnd { Rules, WinAdjudicated, PlyLimit, Broken };

struct GameRecord {
  std::vector<TrainingLine> lines;  // the quiet positions, each with the game's result
  GameResult result = GameResult::Draw;
  GameEnd end = GameEnd::Rules;
  GameOutcome outcome = GameOutcome::Ongoing;  // when it ended by the rules
  int plies = 0;                    // moves made from the opening on, random ones included
  int searches = 0;                 // moves chosen by a search
  std::uint64_t nodes = 0;          // nodes of all its searches
};

// Plays one self-play game from the opening: the random plies from a generator seeded by (seed, gameIndex),
// then fixed-depth searches of the engine (one thread, no output) until the rules or the adjudication end it.
// Uses the process's transposition table: cleared at the start, kept between the moves. A game is the same
// for the same opening, index and settings. An opening that cannot be set up gives a Broken game.
GameRecord PlayGame(const std::string& openingFen, std::uint64_t gameIndex, const SelfPlaySettings& settings);
