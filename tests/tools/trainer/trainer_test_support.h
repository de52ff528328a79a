#pragma once

#include <cstdint>
#include <vector>

#include "tools/trainer/training_sample.h"

// Random positions (two kings and up to 20 other pieces on distinct squares)
// scored by material from white's view, with a result that follows the score.
std::vector<TrainingSample> MaterialSamples(std::size_t count, std::uint64_t seed);
