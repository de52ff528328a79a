/*
 * Entry point of the data generator: it reads the options and openings, prepares the engine's
 * global state and hands over to RunDatagen. A bad command line exits with 2 and an empty opening
 * list with 1; otherwise the exit code is RunDatagen's.
 */
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/zobrist.h"
#include "network/init_network.h"
#include "tablebase/tablebase.h"
#include "tools/common/openings.h"
#include "tools/datagen/datagen_options.h"
#include "tools/datagen/datagen_run.h"

int main(int argc, char** argv) {
  const std::string program = argc > 0 ? argv[0] : "brevand-datagen";
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  const auto clock = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // The shift binds tighter than ^, so the process id is mixed into the upper half of the clock
  // value; two runs started at the same tick still get different seeds.
  const ParsedOptions parsed = ParseDatagenOptions(args, BREVAND_DEFAULT_OPENINGS,
                                                   cores > 0 ? static_cast<std::uint32_t>(cores) : 1u,
                                                   clock ^ static_cast<std::uint64_t>(getpid()) << 32);
  if (!parsed.options) {
    const std::string text = program + ": " + parsed.error + "\n" + DatagenUsage(program);
    (void)!write(STDERR_FILENO, text.data(), text.size());
    return 2;
  }
  const DatagenOptions& options = *parsed.options;

  const std::vector<std::string> openings = LoadOpenings(options.openings);
  if (openings.empty()) {
    const std::string text = program + ": no openings in " + options.openings + "\n";
    (void)!write(STDERR_FILENO, text.data(), text.size());
    return 1;
  }

  // The set-up has to precede RunDatagen, whose forked workers inherit these globals and do not
  // initialise them again.
  tb_init("<empty>");  // the prober's index tables; no files
  ZobristInit();
  BBInit();
  (void)InitNetwork();  // parsed once here, shared by the workers

  // The seed is printed because it may come from the clock; given to --seed, it seeds the random
  // moves the same way again.
  const std::string start = "datagen: " + std::to_string(options.games) + " games, depth " +
                            std::to_string(options.depth) + ", " + std::to_string(options.workers) + " workers, " +
                            std::to_string(openings.size()) + " openings, random plies " +
                            std::to_string(options.randomPlies) + ", seed " + std::to_string(options.seed) + "\n";
  (void)!write(STDERR_FILENO, start.data(), start.size());
  return RunDatagen(options, openings);
}
