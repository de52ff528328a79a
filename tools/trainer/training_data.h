#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/trainer/training_sample.h"
#include "tools/trainer/worker_pool.h"

// The samples of one or more data files, in file and line order.
struct TrainingData {
  std::vector<TrainingSample> samples;
  std::uint64_t lines = 0;      // non-blank lines read
  std::uint64_t malformed = 0;  // of those, lines skipped as malformed
  std::string error;            // a file that could not be read; empty when all were read
};

// Reads the files, parsing each block of text on all workers of the pool.
TrainingData LoadTrainingData(const std::vector<std::string>& paths, WorkerPool& pool);
