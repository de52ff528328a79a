#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The command line of brevand-train.
struct TrainerOptions {
  std::vector<std::string> dataFiles;
  std::string out;
  std::string init;  // a network text to start from; empty: random
  std::size_t epochs = 10;
  std::size_t batchSize = 16384;
  double learningRate = 1e-3;
  double learningRateDecay = 0.7;     // factor per epoch after the first learningRateDecayStart epochs
  std::size_t learningRateDecayStart = 5;
  double lambda = 0.7;
  double k = 400.0;
  std::size_t threads = 1;
  std::uint64_t seed = 1;
  double validationFraction = 0.02;
  bool mirror = true;

  // The learning rate of epoch e (counted from 1).
  double LearningRateOfEpoch(std::size_t epoch) const;
};

struct TrainerOptionsParse {
  std::optional<TrainerOptions> options;
  bool help = false;  // --help given: print the usage, nothing else
  std::string error;  // why the command line is unusable
};

// Parses the arguments after the program name; `defaultThreads` is the thread
// count when --threads is not given.
TrainerOptionsParse ParseTrainerOptions(std::span<const std::string_view> args, std::size_t defaultThreads);

std::string TrainerUsage();
