#pragma once

#include <cstdint>

// The node total of "bench" with the network of src/network/weights.txt and the
// 1 MB start-up table: the engine's signature, the same in every build. The
// README quotes it. A change that moves it (a new network, a search or move
// order change) updates this number and the README in the same commit, and
// says so in the commit message.
inline constexpr std::uint64_t kBenchSignature = 16183296;
