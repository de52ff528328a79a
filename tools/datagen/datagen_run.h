#pragma once

#include <string>
#include <vector>

#include "tools/datagen/datagen_options.h"

// Plays options.games self-play games in options.workers forked worker processes (the engine's globals are per
// process) and writes the quiet positions of every finished game to options.out, a whole game at a time: the
// parent alone writes the file and prints progress to standard error about every two seconds. Game g starts
// from openings[g % size] (openings must not be empty). SIGINT and SIGTERM stop the workers; what was written
// stays, and an unfinished game is dropped. Returns the exit code: 0, 1 on a failure (file, worker), or 128 plus
// the signal that stopped it.
int RunDatagen(const DatagenOptions& options, const std::vector<std::string>& openings);
