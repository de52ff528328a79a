/*
 * Parses the command line of the data generator into a DatagenOptions and holds its usage text.
 * Arguments are taken as name and value pairs, and the first bad one ends the parse with a message
 * and no options. The caller's defaults are filled in before the loop, so an option that is given
 * overwrites them.
 */
#include "tools/datagen/datagen_options.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace {

// Accepts the text only if from_chars consumes all of it and the result lies in [low, high]; "8x"
// stops early and is refused, as are "+8" and " 8". The target keeps its old value on failure.
template <typename T>
bool ParseNumber(std::string_view text, T low, T high, T& value) {
  T read{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, read);
  if (text.empty() || error != std::errc() || stop != end || read < low || read > high) return false;
  value = read;
  return true;
}

}  // namespace

ParsedOptions ParseDatagenOptions(const std::vector<std::string>& args, const std::string& defaultOpenings,
                                  std::uint32_t defaultWorkers, std::uint64_t defaultSeed) {
  DatagenOptions options;
  options.workers = defaultWorkers == 0 ? 1 : defaultWorkers;
  options.openings = defaultOpenings;
  options.seed = defaultSeed;
  bool haveOut = false;

  auto fail = [](std::string error) { return ParsedOptions{std::nullopt, std::move(error)}; };
  // Each step consumes a pair, so the word after a name is its value whatever it looks like:
  // "--out --games" names a file "--games". A repeated option overwrites the earlier one.
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string& name = args[i];
    if (i + 1 >= args.size()) return fail("missing value after " + name);
    const std::string& value = args[i + 1];
    bool ok = true;
    if (name == "--out") {
      ok = !value.empty();
      // Storing the value before ok is checked does no harm, since fail returns a result without
      // options.
      options.out = value;
      haveOut = true;
    } else if (name == "--openings") {
      ok = !value.empty();
      options.openings = value;
    } else if (name == "--games") {
      ok = ParseNumber<std::uint64_t>(value, 1, 1'000'000'000'000, options.games);
    } else if (name == "--depth") {
      ok = ParseNumber<std::int32_t>(value, 1, 64, options.depth);
    } else if (name == "--workers") {
      ok = ParseNumber<std::uint32_t>(value, 1, 1024, options.workers);
    } else if (name == "--random-plies") {
      ok = ParseNumber<std::int32_t>(value, 0, 400, options.randomPlies);
    } else if (name == "--seed") {
      ok = ParseNumber<std::uint64_t>(value, 0, UINT64_MAX, options.seed);
    } else if (name == "--hash") {
      ok = ParseNumber<std::uint64_t>(value, 1, 1 << 20, options.hashMb);
    } else {
      return fail("unknown option " + name);
    }
    if (!ok) return fail("bad value for " + name + ": \"" + value + "\"");
  }
  if (!haveOut) return fail("--out FILE is required");
  return ParsedOptions{options, {}};
}

std::string DatagenUsage(const std::string& program) {
  // The ranges and defaults quoted here are plain text; they have to be changed together with
  // ParseDatagenOptions and the initialisers of DatagenOptions.
  return "usage: " + program +
         " --out FILE [options]\n"
         "  --out FILE           training positions are written here (required)\n"
         "  --games N            games to play (default 1000)\n"
         "  --depth D            fixed search depth per move, 1-64 (default 8)\n"
         "  --workers W          worker processes (default: the number of cores)\n"
         "  --openings FILE      openings, one FEN a line (default: the shared openings.epd)\n"
         "  --random-plies R     random legal moves after the opening, 0-400 (default 4)\n"
         "  --seed S             seed of the random moves (default: from the clock)\n"
         "  --hash MB            transposition table of each worker (default 16)\n";
}
