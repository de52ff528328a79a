#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/trainer/float_network.h"
#include "tools/trainer/training_sample.h"
#include "tools/trainer/worker_pool.h"

// What a sample is trained towards: the win expectation of its score (K
// centipawns per unit of the logistic) blended with the game result.
struct TrainingTarget {
  double lambda = 0.7;  // weight of the score; 1 - lambda is the weight of the result
  double k = 400.0;

  float Of(const TrainingSample& sample, bool mirrored) const;
};

// A sample reference for training: row index x 2, plus 1 for its mirror.
using SampleId = std::uint32_t;
constexpr SampleId MakeSampleId(std::size_t row, bool mirrored) {
  return static_cast<SampleId>(row * 2 + (mirrored ? 1 : 0));
}

// Minibatch training with Adam (beta1 0.9, beta2 0.999, eps 1e-8) of the loss
// mean (sigmoid(score / K) - target)^2. Each batch is split across the pool's
// workers, each with its own gradient buffer; the buffers are then summed and
// the parameters updated, again split across the workers, in a fixed order,
// so a run is repeatable for the same thread count.
class Trainer {
 public:
  Trainer(FloatNetwork& network, TrainingTarget target, std::size_t batchSize, WorkerPool& pool);

  // One pass over the ids in the given order; returns the mean loss of the
  // samples as they were trained.
  double TrainEpoch(const std::vector<TrainingSample>& samples, const std::vector<SampleId>& ids,
                    double learningRate);

  // The mean loss of the network over the ids, without training.
  double Loss(const std::vector<TrainingSample>& samples, const std::vector<SampleId>& ids);

  // The output bias's largest size: it is written as 256 x centipawns in 16 bits.
  static constexpr float OutputBiasLimit =
      static_cast<float>(32767.0 / 256.0 / FloatNetwork::CentipawnsPerUnit * 0.999);

 private:
  void TrainBatch(const std::vector<TrainingSample>& samples, const SampleId* ids, std::size_t count,
                  double learningRate);

  FloatNetwork& network_;
  TrainingTarget target_;
  std::size_t batchSize_;
  WorkerPool& pool_;
  std::vector<float> firstMoments_;
  std::vector<float> secondMoments_;
  std::uint64_t steps_ = 0;
  std::vector<std::vector<float>> gradients_;        // one buffer per worker
  std::vector<std::vector<float>> hiddenGradients_;  // per worker, the hidden-sum gradients of a chunk
  std::vector<double> losses_;                 // one sum per worker
};
