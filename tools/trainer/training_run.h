#pragma once

#include "tools/trainer/trainer_options.h"

// Exit statuses of brevand-train.
inline constexpr int ExitTrained = 0;
inline constexpr int ExitCheckFailed = 1;  // the written text does not score like the float network
inline constexpr int ExitBadUsage = 2;     // bad command line, unreadable file or no usable data

// Loads the data, trains, writes the network text after every epoch and at
// the end, then checks the written text with the engine's own code. Progress
// goes to standard output, problems to standard error, a line at a time.
int RunTraining(const TrainerOptions& options);
