#pragma once

#include <span>
#include <string>

#include "network/network.h"

// The network of the embedded text (WeightsTXT), with a zero accumulator and an
// empty saved stack. The text is parsed on the first call only; every network
// returned shares those weight blocks, which live until the program ends.
Network InitNetwork();

// The network of a given text, one line per string. An empty string ends the
// text. A text that breaks the grammar (a missing or wrong count line, a word
// that is not a number, a line of the wrong length) stops the program with a
// message.
Network InitNetwork(std::span<const std::string> lines);
