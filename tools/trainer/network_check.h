#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/trainer/float_network.h"
#include "tools/trainer/training_sample.h"
#include "tools/trainer/worker_pool.h"

// How the engine, reading a network text, scores positions compared with the
// float network it came from.
struct EngineCheck {
  std::size_t positions = 0;
  double meanDifference = 0.0;  // mean |engine - float| in centipawns
  double maxDifference = 0.0;
  double signAgreement = 0.0;   // fraction of positions where both scores have the same sign
  std::int32_t largestAccumulator = 0;  // exact, before any 16-bit wrapping
  bool accumulatorsFit = true;          // every accumulator within 16 bits
  std::string error;                    // the text could not be read

  // The mean difference allowed of a usable text.
  static constexpr double MeanDifferenceLimit = 2.0;
  bool Passed() const { return error.empty() && accumulatorsFit && meanDifference <= MeanDifferenceLimit; }
};

// Builds the engine's network from the text lines with the engine's own reader
// and scores `count` samples spread evenly over the data (every other one
// mirrored when `withMirrors`) with the engine's full recompute and output.
EngineCheck CheckAgainstEngine(const std::vector<std::string>& lines, const FloatNetwork& network,
                               const std::vector<TrainingSample>& samples, bool withMirrors, std::size_t count,
                               WorkerPool& pool);
