#pragma once

#include <string_view>

// Stops the program with a message on standard error. For broken invariants of
// the network (a malformed network text, the saved-accumulator stack over- or
// underflowing): continuing would read or write outside the network's arrays.
[[noreturn]] void NetworkFailure(std::string_view what);
