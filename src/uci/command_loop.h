#pragma once

#include <istream>

#include "uci/session.h"

// Reads commands line by line until "quit" or the end of the input and answers them on
// standard output. Returns the program's exit status.
int RunCommandLoop(std::istream& input, Session& session);
