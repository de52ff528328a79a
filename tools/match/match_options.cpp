/*
 * Turns the command line into MatchOptions, a help request or a one-line error. ParseMatchOptions
 * walks the arguments as pairs of flag and value: the flag is checked against kFlags, its value is
 * taken, and a chain of comparisons converts and stores it. The first bad argument ends the walk,
 * so the options are complete only when the status is Ok. Required flags are checked after the
 * walk, since flags may come in any order.
 */
#include "tools/match/match_options.h"

#include <optional>

#include "tools/match/engine_command.h"
#include "tools/match/number_text.h"

#ifndef BREVAND_DEFAULT_OPENINGS
// A build may define this to set another default path. It must be a string literal, because
// MatchUsage joins it to the literals around it.
#define BREVAND_DEFAULT_OPENINGS "openings.epd"
#endif

namespace {

// NAME=VALUE with a non-empty name.
bool SplitOption(std::string_view text, std::pair<std::string, std::string>& option) {
  // Splits at the first equals sign, so the value may hold more of them or be empty: "A=b=c" gives
  // "A" and "b=c", "A=" gives "A" and an empty value, and "=x" is refused.
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0) return false;
  option = {std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))};
  return true;
}

// ParseCount checks the upper bound, this function the lower one. The cast relies on max fitting
// in an int. On failure value keeps what it had.
bool ParseInt(std::string_view text, std::int64_t min, std::int64_t max, int& value) {
  const std::optional<std::int64_t> parsed = ParseCount(text, max);
  if (!parsed || *parsed < min) return false;
  value = static_cast<int>(*parsed);
  return true;
}

// This list and the chain in ParseMatchOptions must stay in step: a flag listed here without a
// branch of its own would fall into the last else and be read as --max-plies.
constexpr std::string_view kFlags[] = {"--engine1", "--engine2",     "--name1",    "--name2",       "--option1",
                                       "--option2", "--option",      "--openings", "--games",       "--start-opening",
                                       "--tc",      "--concurrency", "--pgn",      "--time-margin", "--max-plies"};

bool IsKnownFlag(std::string_view flag) {
  for (const std::string_view known : kFlags)
    if (flag == known) return true;
  return false;
}

}  // namespace

std::string MatchUsage() {
  return "Usage: brevand-match --engine1 CMD --engine2 CMD --games N --tc BASE+INC [options]\n"
         "Plays two UCI engines against each other.\n"
         "  --engine1 CMD, --engine2 CMD  engine program, optionally with arguments\n"
         "  --name1 NAME, --name2 NAME    names in the results (default: the engine's id name)\n"
         "  --option1 NAME=VALUE, --option2 NAME=VALUE, --option NAME=VALUE (both engines)\n"
         "                                UCI options to set; repeatable\n"
         "  --games N                     games to play: each opening twice, colours swapped\n"
         "  --tc BASE+INC                 time control in seconds, e.g. 10+0.1\n"
         "  --openings FILE               opening positions, default\n"
         "                                " BREVAND_DEFAULT_OPENINGS
         "\n"
         "  --start-opening K             first opening to use, from 0 (default 0)\n"
         "  --concurrency C               games played at once (default 1)\n"
         "  --pgn FILE                    appends the games to FILE\n"
         "  --time-margin MS              grace before a time loss (default 0)\n"
         "  --max-plies N                 a game this long is a draw (default 600)\n";
}

ParseStatus ParseMatchOptions(const std::vector<std::string_view>& args, MatchOptions& options, std::string& error) {
  // Starting from the defaults keeps settings of an earlier call from surviving.
  options = MatchOptions();
  options.OpeningsPath = BREVAND_DEFAULT_OPENINGS;
  bool haveGames = false, haveControl = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view flag = args[i];
    // Help ends the walk at once, so later arguments are not looked at. It counts only where a
    // flag is expected: in "--pgn --help" it is the file name.
    if (flag == "--help" || flag == "-h") return ParseStatus::Help;
    // Tested before the value, so a mistyped flag at the very end is reported as unknown and not
    // as lacking a value.
    if (!IsKnownFlag(flag)) {
      error = "unknown option " + std::string(flag);
      return ParseStatus::Error;
    }
    if (i + 1 >= args.size()) {
      error = std::string(flag) + " needs a value";
      return ParseStatus::Error;
    }
    // This step consumes the value, and the loop's own step then lands on the next flag. A value
    // is taken as it stands, even when it begins with dashes.
    const std::string_view value = args[++i];
    // Fills error and hands back the Error status, so a branch can report and leave in one return
    // statement.
    const auto bad = [&](const char* what) {
      error = "bad value for " + std::string(flag) + ": '" + std::string(value) + "' (" + what + ")";
      return ParseStatus::Error;
    };
    if (flag == "--engine1" || flag == "--engine2") {
      MatchEngine& engine = options.Engines[flag == "--engine1" ? 0 : 1];
      // Resolved during parsing, so a command that cannot be run is reported before the match; the
      // typed text is kept beside it for messages.
      const auto argv = ResolveEngineCommand(value);
      if (!argv) return bad("not an executable program");
      engine.Command = value;
      engine.Config.Argv = *argv;
    } else if (flag == "--name1" || flag == "--name2") {
      if (value.empty()) return bad("empty name");
      options.Engines[flag == "--name1" ? 0 : 1].Name = value;
    } else if (flag == "--option1" || flag == "--option2" || flag == "--option") {
      std::pair<std::string, std::string> option;
      if (!SplitOption(value, option)) return bad("expected NAME=VALUE");
      // Two separate tests let --option reach both engines, while --option1 fails the second and
      // --option2 the first. Repeated options are appended in the order given.
      if (flag != "--option2") options.Engines[0].Config.Options.push_back(option);
      if (flag != "--option1") options.Engines[1].Config.Options.push_back(option);
    } else if (flag == "--openings") {
      options.OpeningsPath = value;
    } else if (flag == "--games") {
      if (!ParseInt(value, 1, 1'000'000, options.Games)) return bad("a number from 1 to 1000000");
      haveGames = true;
    } else if (flag == "--start-opening") {
      if (!ParseInt(value, 0, 100'000'000, options.StartOpening)) return bad("a number from 0");
    } else if (flag == "--tc") {
      const std::optional<TimeControl> control = ParseTimeControl(value);
      if (!control) return bad("BASE+INC in seconds, e.g. 10+0.1");
      options.Control = *control;
      haveControl = true;
    } else if (flag == "--concurrency") {
      if (!ParseInt(value, 1, 256, options.Concurrency)) return bad("a number from 1 to 256");
    } else if (flag == "--pgn") {
      if (value.empty()) return bad("empty file name");
      options.PgnPath = value;
    } else if (flag == "--time-margin") {
      // ParseInt fills an int, while TimeMarginMs is a 64-bit field, so the value goes through a
      // local.
      int margin = 0;
      if (!ParseInt(value, 0, 3'600'000, margin)) return bad("milliseconds from 0 to 3600000");
      options.TimeMarginMs = margin;
    } else {  // --max-plies
      if (!ParseInt(value, 1, 1'000'000, options.MaxPlies)) return bad("a number from 1 to 1000000");
    }
  }
  // Argv is filled only by the engine flags, so an empty one means that its flag was not given.
  if (options.Engines[0].Config.Argv.empty() || options.Engines[1].Config.Argv.empty()) {
    error = "both --engine1 and --engine2 are needed";
    return ParseStatus::Error;
  }
  // When both are absent, only --games is named.
  if (!haveGames || !haveControl) {
    error = !haveGames ? "--games is needed" : "--tc is needed";
    return ParseStatus::Error;
  }
  return ParseStatus::Ok;
}
