/*
 * Plays a match between two engines and reports it. RunMatch checks the openings, starts each
 * engine once to learn its name and opens the PGN file before the first game, so that a bad setup
 * ends early. Worker threads then draw game numbers from an atomic counter and play without a
 * lock; one mutex guards the booking of a finished game in the tally, the PGN file and the
 * progress output. FinalReport reads the tally after the workers have been joined.
 */
#include "tools/match/match.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "board/output.h"
#include "board/position.h"
#include "tools/common/openings.h"
#include "tools/match/pgn.h"
#include "tools/match/time_control.h"
#include "tools/match/uci_engine.h"

namespace {

void Complain(const std::string& message) { std::cerr << "brevand-match: " << message << std::endl; }

// The engine's own name, read in a handshake of its own; empty when it does not start.
std::optional<std::string> ProbeName(const MatchEngine& engine) {
  UciEngine probe;
  // Quit also runs after a failed start or handshake, so a process that started but stayed silent
  // is not left behind.
  if (!probe.Start(engine.Config) || !probe.Handshake(engine.Config)) {
    probe.Quit();
    return std::nullopt;
  }
  std::string name = probe.IdName();
  probe.Quit();
  if (name.empty()) {
    // No "id name": the program's file name.
    const std::string& program = engine.Config.Argv[0];
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is kept;
    // "/opt/bin/foo" gives "foo".
    name = program.substr(program.find_last_of('/') + 1);
  }
  return name;
}

std::string Percent(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", 100 * fraction);
  return text;
}

}  // namespace

// Turns a result told by colour into engine1's score. A result other than the three tested strings
// leaves the score alone, but a fault is still counted. Nothing is locked here, so threads that
// share a tally must hold a lock around the call.
void MatchTally::Add(const GameRecord& game, bool engine1White) {
  if (game.Result == "1/2-1/2") {
    ++Score.Draws;
  } else if (game.Result == "1-0" || game.Result == "0-1") {
    const bool whiteWon = game.Result == "1-0";
    // Engine1 won when the winning colour is its own: "0-1" with engine1 black compares false with
    // false, which is a win.
    ++(whiteWon == engine1White ? Score.Wins : Score.Losses);
  }
  if (game.Offender) {
    // The offender is compared with engine1White, so it has to read as true for white: a black
    // offender while engine1 is white picks index 1, engine2.
    EngineFaults& faults = Faults[*game.Offender == engine1White ? 0 : 1];
    if (game.How == Termination::TimeForfeit) ++faults.TimeLosses;
    if (game.How == Termination::IllegalMove) ++faults.IllegalMoves;
    if (game.How == Termination::Crash) ++faults.Crashes;
  }
}

std::string ProgressLine(int gameNumber, const GameRecord& game, const std::string& white, const std::string& black,
                         const MatchTally& tally) {
  // The totals are those of the tally as passed, so the game must be added first to be included.
  // An empty reason drops the comma too, leaving only the termination name in the brackets.
  return "Game " + std::to_string(gameNumber) + " of " + std::to_string(tally.GamesPlanned) + ": " + white + " - " +
         black + " " + game.Result + " (" + TerminationName(game.How) + (game.Reason.empty() ? "" : ", ") +
         game.Reason + ") | " + tally.Names[0] + ": W/D/L " + std::to_string(tally.Score.Wins) + "/" +
         std::to_string(tally.Score.Draws) + "/" + std::to_string(tally.Score.Losses);
}

std::string FinalReport(const MatchTally& tally) {
  const MatchScore& score = tally.Score;
  const EloEstimate elo = EstimateElo(score);
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, "%.3f", score.Fraction());
  std::string interval = "[";
  interval += FormatElo(elo.Low);
  interval += ", ";
  interval += FormatElo(elo.High);
  interval += "]";
  const std::string wdl =
      std::to_string(score.Wins) + "/" + std::to_string(score.Draws) + "/" + std::to_string(score.Losses);
  const std::string pairing = tally.Names[0] + " vs " + tally.Names[1];

  std::string text = "Games: ";
  text += std::to_string(score.Games()) + ", " + pairing + "\n";
  text += tally.Names[0] + " W/D/L: " + wdl + ", score " + Percent(score.Fraction()) + "\n";
  text += "Elo difference: " + FormatElo(elo.Elo) + ", 95% interval " + interval + "\n";
  for (int e = 0; e < 2; ++e) {
    const EngineFaults& faults = tally.Faults[e];
    text += "engine" + std::to_string(e + 1) + " " + tally.Names[e] + ": time losses " +
            std::to_string(faults.TimeLosses) + ", illegal moves " + std::to_string(faults.IllegalMoves) +
            ", crashes " + std::to_string(faults.Crashes) + "\n";
  }
  // The order changes here: 5 wins, 3 draws and 2 losses read "5/3/2" in the W/D/L line but "5 - 2
  // - 3" in this one.
  text += "Score of " + pairing + ": " + std::to_string(score.Wins) + " - " + std::to_string(score.Losses) + " - " +
          std::to_string(score.Draws) + " [" + fraction + "] " + std::to_string(score.Games()) + " Elo " +
          FormatElo(elo.Elo) + " " + interval + "\n";
  return text;
}

int RunMatch(const MatchOptions& options) {
  const std::vector<std::string> openings = LoadOpenings(options.OpeningsPath);
  if (openings.empty()) {
    Complain("no openings in " + options.OpeningsPath);
    return 2;
  }
  // An opening serves two games, so the count rounds up: 5 games need 3 openings, the last of them
  // played once.
  const int needed = (options.Games + 1) / 2;
  if (static_cast<std::size_t>(options.StartOpening) + needed > openings.size()) {
    Complain(options.OpeningsPath + " has " + std::to_string(openings.size()) + " openings; " + std::to_string(needed) +
             " from number " + std::to_string(options.StartOpening) + " are needed");
    return 2;
  }
  // Each opening the match will use is set up once now, so an unusable FEN ends the run before a
  // game starts and not inside a worker.
  for (int i = 0; i < needed; ++i) {
    const std::string& fen = openings[options.StartOpening + i];
    Position position;
    if (!position.InitialiseFromFen(std::string_view(fen))) {
      Complain("opening " + std::to_string(options.StartOpening + i) + " is not a usable position: " + fen);
      return 2;
    }
  }

  MatchTally tally;
  tally.GamesPlanned = options.Games;
  for (int e = 0; e < 2; ++e) {
    // The probe runs even when a name was given, because it also shows that the engine starts and
    // answers.
    const std::optional<std::string> name = ProbeName(options.Engines[e]);
    if (!name) {
      Complain("engine" + std::to_string(e + 1) + " (" + options.Engines[e].Command + ") does not answer uci/isready");
      return 1;
    }
    tally.Names[e] = options.Engines[e].Name.empty() ? *name : options.Engines[e].Name;
  }

  std::ofstream pgn;
  if (!options.PgnPath.empty()) {
    pgn.open(options.PgnPath, std::ios::app);
    if (!pgn) {
      Complain("cannot write " + options.PgnPath);
      return 1;
    }
  }

  const std::string timeControl = FormatTimeControl(options.Control);
  WriteLine("Match " + tally.Names[0] + " vs " + tally.Names[1] + ": " + std::to_string(options.Games) +
            " games, time control " + timeControl + ", openings " + options.OpeningsPath + " from " +
            std::to_string(options.StartOpening) + ", concurrency " + std::to_string(options.Concurrency));

  std::mutex lock;  // the tally, the PGN file and the order of the progress lines
  bool pgnFailed = false;
  std::atomic<int> next{0};
  const auto worker = [&] {
    // The atomic increment hands out each game number once, so no two workers play the same game.
    // Each worker leaves on its first number that is not below Games: 3 games and 2 workers leave
    // the counter at 5.
    for (int game = next++; game < options.Games; game = next++) {
      const bool engine1White = Engine1WhiteInGame(game);
      const MatchEngine& white = options.Engines[engine1White ? 0 : 1];
      const MatchEngine& black = options.Engines[engine1White ? 1 : 0];
      GameSetup setup;
      setup.Fen = openings[OpeningOfGame(game, options.StartOpening)];
      // These point into options, which stays alive for the workers because RunMatch joins them
      // before it returns.
      setup.White = &white.Config;
      setup.Black = &black.Config;
      setup.Control = options.Control;
      setup.TimeMarginMs = options.TimeMarginMs;
      setup.MaxPlies = options.MaxPlies;
      // The long part runs outside the lock, so games can overlap. The names read below need no
      // lock either, since they are not written once the threads exist.
      const GameRecord record = PlayGame(setup);

      const std::string& whiteName = tally.Names[engine1White ? 0 : 1];
      const std::string& blackName = tally.Names[engine1White ? 1 : 0];
      // Held to the end of the loop body, so the progress line shows totals that include this game
      // and no later one. Games are booked in the order they finish, which may differ from their
      // numbers.
      std::lock_guard<std::mutex> guard(lock);
      tally.Add(record, engine1White);
      if (pgn.is_open()) {
        PgnTags tags;
        tags.Event = "brevand-match " + tally.Names[0] + " vs " + tally.Names[1];
        tags.Round = std::to_string(game + 1);
        tags.White = whiteName;
        tags.Black = blackName;
        tags.TimeControl = timeControl;
        pgn << FormatPgn(record, tags) << std::flush;
        // Once set, the flag stays set. The match plays on after a failed write, and the failure
        // shows in the exit code after the report.
        pgnFailed = pgnFailed || !pgn;
      }
      WriteLine(ProgressLine(game + 1, record, whiteName, blackName, tally));
    }
  };
  std::vector<std::thread> threads;
  // No more threads than games: a concurrency of 8 with 2 games starts 2.
  for (int t = 0; t < std::min(options.Concurrency, options.Games); ++t) threads.emplace_back(worker);
  // After the joins the tally and pgnFailed can be read without the lock, as no worker is left to
  // change them.
  for (std::thread& thread : threads) thread.join();

  WriteLines(FinalReport(tally));
  if (pgnFailed) {
    Complain("writing " + options.PgnPath + " failed");
    return 1;
  }
  return 0;
}
