/*
 * Turns sample ids into weight updates and losses. An epoch is cut into batches, and each batch
 * takes two runs of the pool: in the first, workers read the weights and write gradients to
 * buffers of their own; in the second, they merge those buffers, step the parameters and zero the
 * buffers for the next batch. Each parameter is written by one worker, so no locks are needed, but
 * the second run relies on the first having finished. Losses come back through losses_, which
 * training and evaluation both overwrite, so calls on one Trainer must not overlap.
 */
#include "tools/trainer/trainer.h"

#include <algorithm>
#include <cmath>

#include "tools/trainer/row_sums.h"

namespace {

// The kernels in row_sums always process Width floats, so this has to equal row_sums::Width. A
// smaller value would let AddToRows spill into the next input's row.
constexpr std::size_t H = FloatNetwork::HiddenCount;
constexpr double Beta1 = 0.9;
constexpr double Beta2 = 0.999;
constexpr double Epsilon = 1e-8;
// Parameter slices of the update start on cache-line boundaries (16 floats),
// so two workers never write the same line.
constexpr std::size_t SliceUnit = 16;

float Sigmoid(float x) { return 1.0f / (1.0f + std::exp(-x)); }

// Shuffled samples come from all over memory: each is asked for this many
// samples before it is needed, both cache lines of it.
constexpr std::size_t PrefetchDistance = 8;
void Prefetch(const TrainingSample& sample) {
  const char* bytes = reinterpret_cast<const char*>(&sample);
  __builtin_prefetch(bytes);
  __builtin_prefetch(bytes + sizeof(TrainingSample) - 1);
}

// Undoes MakeSampleId: id 7 is row 3, mirrored, and id 6 is the same row as it stands.
const TrainingSample& SampleOf(const std::vector<TrainingSample>& samples, SampleId id) { return samples[id / 2]; }
bool IsMirrored(SampleId id) { return (id & 1) != 0; }

// Samples a worker takes in one go: first their forward passes (reading the
// weights), then their input-row gradients (writing the gradient buffer), so
// each loop has one 400 KB block to keep in cache instead of two.
constexpr std::size_t ChunkSize = 128;

// The forward pass of one sample and the gradient of its loss, times `scale`,
// at the hidden sums (hiddenGradient) and at the output layer (added to
// outputGradient and outputBiasGradient); returns the sample's loss.
float SampleGradient(const FloatNetwork& network, const TrainingSample& sample, bool mirrored, float target,
                     float unitsPerK, float scale, float* hiddenGradient, float* outputGradient,
                     float& outputBiasGradient) {
  HiddenSums sums;
  ComputeHiddenSums(network, sample, mirrored, sums);
  const float y = OutputFromSums(network, sums);
  const float p = Sigmoid(y * unitsPerK);
  const float error = p - target;
  // The derivative of scale * (p - target)^2 with respect to y, by the chain rule: 2 * error from
  // the square, p * (1 - p) from the sigmoid, unitsPerK from its argument. With p = 0.6, target
  // 0.5 and both factors 1 it is 2 * 0.1 * 0.6 * 0.4 = 0.048.
  const float dy = 2.0f * error * p * (1.0f - p) * unitsPerK * scale;
  row_sums::BackThroughRelu(sums.data(), network.OutputWeights(), dy, outputGradient, hiddenGradient);
  outputBiasGradient += dy;
  return error * error;
}

// Adds a sample's hidden gradient to the rows of its present inputs and to
// the hidden biases (an input that is always present).
void AddInputGradient(const TrainingSample& sample, bool mirrored, const float* hiddenGradient, float* gradient) {
  // One slot more than the inputs, for the hidden biases. Only the first inputCount + 1 entries
  // are set, which is also the count passed on. The mirrored flag must be the one used in the
  // forward pass, or the gradient lands on rows that took no part in the sums.
  std::array<float*, TrainingSample::MaxInputs + 1> rows;
  for (std::size_t n = 0; n < sample.inputCount; ++n) {
    const std::uint16_t input = mirrored ? MirrorInput(sample.inputs[n]) : sample.inputs[n];
    rows[n] = gradient + static_cast<std::size_t>(input) * H;
  }
  rows[sample.inputCount] = gradient + FloatNetwork::HiddenBiasOffset;
  row_sums::AddToRows(rows.data(), sample.inputCount + 1u, hiddenGradient);
}

}  // namespace

// The mirror swaps sides, so the score changes sign and the result becomes its complement. With
// lambda 0.7 and k 400, a score of 400 and a result of 1 give 0.7 * 0.731 + 0.3 = 0.812; the
// mirror gives 0.7 * 0.269 + 0 = 0.188, and the two add up to 1.
float TrainingTarget::Of(const TrainingSample& sample, bool mirrored) const {
  const double score = mirrored ? -static_cast<double>(sample.score) : sample.score;
  const double result = mirrored ? 1.0 - sample.Result() : sample.Result();
  const double expectation = 1.0 / (1.0 + std::exp(-score / k));
  return static_cast<float>(lambda * expectation + (1.0 - lambda) * result);
}

// A batch size of 0 is raised to 1, since TrainEpoch advances by it and would otherwise never
// finish. The network and the pool are held by reference and must outlive the trainer.
Trainer::Trainer(FloatNetwork& network, TrainingTarget target, std::size_t batchSize, WorkerPool& pool)
    : network_(network),
      target_(target),
      batchSize_(std::max<std::size_t>(batchSize, 1)),
      pool_(pool),
      firstMoments_(FloatNetwork::ParameterCount, 0.0f),
      secondMoments_(FloatNetwork::ParameterCount, 0.0f),
      gradients_(pool.Size(), std::vector<float>(FloatNetwork::ParameterCount, 0.0f)),
      hiddenGradients_(pool.Size(), std::vector<float>(ChunkSize * H)),
      losses_(pool.Size(), 0.0) {}

double Trainer::TrainEpoch(const std::vector<TrainingSample>& samples, const std::vector<SampleId>& ids,
                           double learningRate) {
  double lossSum = 0.0;
  // The last batch may be short: 10 ids in batches of 4 run as 4, 4 and 2. losses_ has to be added
  // up after each batch, because the next one overwrites it.
  for (std::size_t start = 0; start < ids.size(); start += batchSize_) {
    const std::size_t count = std::min(batchSize_, ids.size() - start);
    TrainBatch(samples, ids.data() + start, count, learningRate);
    for (const double loss : losses_) lossSum += loss;
  }
  return ids.empty() ? 0.0 : lossSum / static_cast<double>(ids.size());
}

void Trainer::TrainBatch(const std::vector<TrainingSample>& samples, const SampleId* ids, std::size_t count,
                         double learningRate) {
  // Multiplying the network's output by this gives score / K, the argument of the sigmoid.
  const float unitsPerK = static_cast<float>(FloatNetwork::CentipawnsPerUnit / target_.k);
  // Makes the gradient that of the batch mean, so a short last batch gets no smaller gradient for
  // its size. count must be above 0, which TrainEpoch's loop guarantees.
  const float scale = 1.0f / static_cast<float>(count);
  const std::size_t workers = pool_.Size();
  pool_.Run([&](std::size_t w) {
    const IndexRange part = SplitRange(count, workers, w);
    float* gradient = gradients_[w].data();
    float* hiddenGradients = hiddenGradients_[w].data();
    alignas(32) std::array<float, H> outputGradient{};
    float outputBiasGradient = 0.0f;
    double loss = 0.0;
    // A share of 300 samples runs as chunks of 128, 128 and 44. Hidden gradients are indexed by n
    // - chunk, so the worker's buffer needs only ChunkSize rows and is reused.
    for (std::size_t chunk = part.begin; chunk < part.end; chunk += ChunkSize) {
      const std::size_t chunkEnd = std::min(chunk + ChunkSize, part.end);
      for (std::size_t n = chunk; n < chunkEnd; ++n) {
        if (n + PrefetchDistance < part.end) Prefetch(SampleOf(samples, ids[n + PrefetchDistance]));
        const TrainingSample& sample = SampleOf(samples, ids[n]);
        const bool mirrored = IsMirrored(ids[n]);
        loss += SampleGradient(network_, sample, mirrored, target_.Of(sample, mirrored), unitsPerK, scale,
                               hiddenGradients + (n - chunk) * H, outputGradient.data(), outputBiasGradient);
      }
      for (std::size_t n = chunk; n < chunkEnd; ++n) {
        AddInputGradient(SampleOf(samples, ids[n]), IsMirrored(ids[n]), hiddenGradients + (n - chunk) * H, gradient);
      }
    }
    float* outputRow = gradient + FloatNetwork::OutputWeightOffset;
    row_sums::AddToRows(&outputRow, 1, outputGradient.data());
    gradient[FloatNetwork::OutputBiasOffset] += outputBiasGradient;
    losses_[w] = loss;
  });

  // Counted up before use: at step 0 both corrections would be 0 and the divisions below would
  // fail. They make up for moments that start at 0. At step 1 the moments are 0.1 g and 0.001 g^2
  // and the corrections 0.1 and 0.001, so the step comes to about the learning rate, whatever the
  // size of g.
  ++steps_;
  const double correction1 = 1.0 - std::pow(Beta1, static_cast<double>(steps_));
  const double correction2 = 1.0 - std::pow(Beta2, static_cast<double>(steps_));
  const float stepSize = static_cast<float>(learningRate / correction1);
  const float rootCorrection2 = static_cast<float>(std::sqrt(correction2));
  // Rounded up so that the tail is covered: 33 parameters make 3 units, and the clip of end to
  // ParameterCount stops the last one at 33 rather than 48.
  const std::size_t units = (FloatNetwork::ParameterCount + SliceUnit - 1) / SliceUnit;
  pool_.Run([&](std::size_t w) {
    const IndexRange part = SplitRange(units, workers, w);
    const std::size_t end = std::min(part.end * SliceUnit, FloatNetwork::ParameterCount);
    float* parameters = network_.parameters.data();
    for (std::size_t p = part.begin * SliceUnit; p < end; ++p) {
      float g = 0.0f;
      // The buffers are added in worker order, which fixes the float rounding. Zeroing here is
      // what lets the next batch accumulate from 0.
      for (std::vector<float>& buffer : gradients_) {
        g += buffer[p];
        buffer[p] = 0.0f;
      }
      firstMoments_[p] = static_cast<float>(Beta1) * firstMoments_[p] + static_cast<float>(1.0 - Beta1) * g;
      secondMoments_[p] = static_cast<float>(Beta2) * secondMoments_[p] + static_cast<float>(1.0 - Beta2) * g * g;
      // m / (1 - beta1^t) / (sqrt(v / (1 - beta2^t)) + eps)
      parameters[p] -= stepSize * firstMoments_[p] /
                       (std::sqrt(secondMoments_[p]) / rootCorrection2 + static_cast<float>(Epsilon));
    }
  });
  // Applied after every step, once the workers are done, so the bias is back within its limit
  // before the next forward pass or quantisation.
  float& bias = network_.OutputBias();
  bias = std::clamp(bias, -OutputBiasLimit, OutputBiasLimit);
}

double Trainer::Loss(const std::vector<TrainingSample>& samples, const std::vector<SampleId>& ids) {
  const float unitsPerK = static_cast<float>(FloatNetwork::CentipawnsPerUnit / target_.k);
  pool_.Run([&](std::size_t w) {
    const IndexRange part = SplitRange(ids.size(), pool_.Size(), w);
    double loss = 0.0;
    HiddenSums sums;
    for (std::size_t n = part.begin; n < part.end; ++n) {
      const TrainingSample& sample = SampleOf(samples, ids[n]);
      const bool mirrored = IsMirrored(ids[n]);
      ComputeHiddenSums(network_, sample, mirrored, sums);
      const float error = Sigmoid(OutputFromSums(network_, sums) * unitsPerK) - target_.Of(sample, mirrored);
      loss += error * error;
    }
    // Stored even when the worker had no ids, since the slot may still hold the loss of an earlier
    // call.
    losses_[w] = loss;
  });
  double total = 0.0;
  for (const double loss : losses_) total += loss;
  return ids.empty() ? 0.0 : total / static_cast<double>(ids.size());
}
