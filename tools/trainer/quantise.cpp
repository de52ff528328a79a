/*
 * Converts the float network to 16-bit integers and back. Quantise measures each neuron's float
 * sums over the samples, picks a scale for it, writes the integers, then measures the real integer
 * accumulators and shrinks the scales that overshoot. Dequantise has to choose scales of its own,
 * since the integer network does not store those it was made with. The measuring passes split the
 * samples over the workers, give each its own slot and merge the slots by maximum, so no locking
 * is needed and the split does not change the result.
 */
#include "tools/trainer/quantise.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/trainer/row_sums.h"

namespace {

constexpr std::size_t H = QuantisedNetwork::HiddenCount;
constexpr std::size_t N = QuantisedNetwork::InputCount;
constexpr double OutputScale = 65536.0 * FloatNetwork::CentipawnsPerUnit;  // integer output weight per float one
constexpr double Int16Max = 32767.0;
// The accumulators of a neuron that gave up its margin stay this far inside 16 bits.
constexpr double HardAccumulatorLimit = 32000.0;

// Extremes of the sums before rectification. The largest size limits the scale, while the largest
// signed value tells whether the ReLU ever lets the neuron through.
struct FloatRange {
  std::array<float, H> largestAbs{};
  std::array<float, H> largest{};  // <= 0: never active
};

FloatRange MeasureFloatSums(const FloatNetwork& network, const std::vector<TrainingSample>& samples, bool withMirrors,
                            WorkerPool& pool) {
  std::vector<FloatRange> ranges(pool.Size());
  // Starts far below real sums, so a neuron that is negative on every sample keeps a negative
  // maximum. Without samples the value stays here and the neuron counts as dead.
  for (FloatRange& range : ranges) range.largest.fill(-1e30f);
  pool.Run([&](std::size_t w) {
    const IndexRange part = SplitRange(samples.size(), pool.Size(), w);
    FloatRange& range = ranges[w];
    HiddenSums sums;
    for (std::size_t s = part.begin; s < part.end; ++s) {
      for (int mirrored = 0; mirrored <= (withMirrors ? 1 : 0); ++mirrored) {
        ComputeHiddenSums(network, samples[s], mirrored != 0, sums);
        for (std::size_t j = 0; j < H; ++j) {
          range.largestAbs[j] = std::max(range.largestAbs[j], std::fabs(sums[j]));
          range.largest[j] = std::max(range.largest[j], sums[j]);
        }
      }
    }
  });
  // Needs a pool of at least one worker. Meeting the first range again in the loop changes
  // nothing, as a maximum can be taken twice.
  FloatRange total = ranges[0];
  for (const FloatRange& range : ranges) {
    for (std::size_t j = 0; j < H; ++j) {
      total.largestAbs[j] = std::max(total.largestAbs[j], range.largestAbs[j]);
      total.largest[j] = std::max(total.largest[j], range.largest[j]);
    }
  }
  return total;
}

// The range is tested after rounding, so 32767.4 becomes 32767 without counting as clamped, while
// 32767.6 is clamped and counted.
std::int16_t ToInt16(double value, std::size_t& clamped) {
  const double rounded = std::nearbyint(value);
  if (rounded > Int16Max || rounded < -Int16Max - 1.0) {
    ++clamped;
    return static_cast<std::int16_t>(rounded > 0 ? 32767 : -32768);
  }
  return static_cast<std::int16_t>(rounded);
}

// Writes neuron j of the integer network at scale s; returns the clamped count.
std::size_t QuantiseNeuron(const FloatNetwork& network, std::size_t j, double s, QuantisedNetwork& out) {
  // Counted afresh on each call, so that writing a neuron again at a new scale replaces its old
  // count.
  std::size_t clamped = 0;
  for (std::size_t i = 0; i < N; ++i) {
    out.HiddenWeight(i, j) = ToInt16(s * network.HiddenWeight(i, j), clamped);
  }
  out.hiddenBiases[j] = ToInt16(s * network.HiddenBiases()[j], clamped);
  // Divided by s where the input side is multiplied by it, which leaves the neuron's contribution
  // unchanged. An output weight of 0.5 at s = 1000 gives 0.5 * 26214400 / 1000, rounded to 13107.
  out.outputWeights[j] = ToInt16(network.OutputWeights()[j] * OutputScale / s, clamped);
  return clamped;
}

// Does not change the score on the measured samples when the neuron is dead, since its ReLU gave 0
// there anyway.
void ZeroNeuron(std::size_t j, QuantisedNetwork& out) {
  for (std::size_t i = 0; i < N; ++i) out.HiddenWeight(i, j) = 0;
  out.hiddenBiases[j] = 0;
  out.outputWeights[j] = 0;
}

// Input-major copy widened to 32 bits, for summing whole rows.
std::vector<std::int32_t> TransposedWeights(const QuantisedNetwork& network) {
  // The network stores weights by neuron, but adding up present inputs needs the 128 weights of
  // one input side by side.
  std::vector<std::int32_t> rows(N * H);
  for (std::size_t j = 0; j < H; ++j) {
    for (std::size_t i = 0; i < N; ++i) rows[i * H + j] = network.HiddenWeight(i, j);
  }
  return rows;
}

void SumRows(const std::vector<std::int32_t>& rows, const std::array<std::int32_t, H>& biases,
             const TrainingSample& sample, bool mirrored, std::array<std::int32_t, H>& sums) {
  static_assert(H == row_sums::Width);
  // Only the first inputCount pointers are set, and only that many are passed on.
  std::array<const std::int32_t*, TrainingSample::MaxInputs> present;
  for (std::size_t n = 0; n < sample.inputCount; ++n) {
    const std::uint16_t input = mirrored ? MirrorInput(sample.inputs[n]) : sample.inputs[n];
    present[n] = rows.data() + static_cast<std::size_t>(input) * H;
  }
  row_sums::SumRows(sums.data(), biases.data(), present.data(), sample.inputCount);
}

}  // namespace

// Sums straight from the neuron-major weights, without the transposed copy that pays off over many
// samples. 32 bits are ample: even 768 inputs and a bias of size 32768 reach only 25198592.
void IntegerAccumulators(const QuantisedNetwork& network, const TrainingSample& sample, bool mirrored,
                         std::array<std::int32_t, H>& sums) {
  for (std::size_t j = 0; j < H; ++j) {
    std::int32_t sum = network.hiddenBiases[j];
    for (std::size_t n = 0; n < sample.inputCount; ++n) {
      sum += network.HiddenWeight(mirrored ? MirrorInput(sample.inputs[n]) : sample.inputs[n], j);
    }
    sums[j] = sum;
  }
}

std::array<std::int32_t, H> LargestAccumulators(const QuantisedNetwork& network,
                                                const std::vector<TrainingSample>& samples, bool withMirrors,
                                                WorkerPool& pool) {
  // Built anew on each call, because Quantise changes weights between calls.
  const std::vector<std::int32_t> rows = TransposedWeights(network);
  std::array<std::int32_t, H> biases;
  for (std::size_t j = 0; j < H; ++j) biases[j] = network.hiddenBiases[j];
  std::vector<std::array<std::int32_t, H>> largest(pool.Size());
  pool.Run([&](std::size_t w) {
    const IndexRange part = SplitRange(samples.size(), pool.Size(), w);
    std::array<std::int32_t, H>& mine = largest[w];
    mine.fill(0);
    std::array<std::int32_t, H> sums;
    for (std::size_t s = part.begin; s < part.end; ++s) {
      for (int mirrored = 0; mirrored <= (withMirrors ? 1 : 0); ++mirrored) {
        SumRows(rows, biases, samples[s], mirrored != 0, sums);
        for (std::size_t j = 0; j < H; ++j) mine[j] = std::max(mine[j], std::abs(sums[j]));
      }
    }
  });
  std::array<std::int32_t, H> total{};
  for (const auto& mine : largest) {
    for (std::size_t j = 0; j < H; ++j) total[j] = std::max(total[j], mine[j]);
  }
  return total;
}

Quantisation Quantise(const FloatNetwork& network, const std::vector<TrainingSample>& samples, bool withMirrors,
                      WorkerPool& pool, double accumulatorLimit) {
  Quantisation result;
  QuantisationReport& report = result.report;
  QuantisedNetwork& out = result.network;
  const FloatRange range = MeasureFloatSums(network, samples, withMirrors, pool);

  std::array<bool, H> dead{};
  std::array<bool, H> marginGivenUp{};
  std::array<std::size_t, H> clamped{};
  for (std::size_t j = 0; j < H; ++j) {
    // A neuron that gets past this test has a positive sum somewhere, so its largest sum and its
    // largest weight or bias are above zero and the divisions below are defined.
    dead[j] = !(range.largest[j] > 0.0f);
    if (dead[j]) {
      ZeroNeuron(j, out);
      ++report.deadNeurons;
      continue;
    }
    // The bias counts as a weight here, as it is multiplied by the same scale and stored in 16
    // bits too.
    double largestWeight = std::fabs(network.HiddenBiases()[j]);
    for (std::size_t i = 0; i < N; ++i) {
      largestWeight = std::max(largestWeight, static_cast<double>(std::fabs(network.HiddenWeight(i, j))));
    }
    const double largestSum = range.largestAbs[j];
    const double weightsFit = Int16Max / largestWeight;
    // With a largest weight of 2, a largest sum of 10 and a limit of 16000, the weights allow
    // 16383.5 and the accumulators 1600, so the scale is 1600.
    const double withMargin = std::min(weightsFit, accumulatorLimit / largestSum);
    const double within16Bits = std::min(weightsFit, HardAccumulatorLimit / largestSum);
    // A lower bound, unlike the others, because the output weight shrinks as the scale grows.
    const double outputFits = std::fabs(network.OutputWeights()[j]) * OutputScale / Int16Max;
    double s = withMargin;
    if (s < outputFits) {
      // Continuing that example, an output weight of 3 needs about 2400, which is taken, and
      // accumulators reach about 24000. An output weight of 5 needs about 4000 but gets 3200, the
      // most that HardAccumulatorLimit allows, and is then clamped.
      s = std::min(outputFits, within16Bits);
      marginGivenUp[j] = true;
    }
    report.scales[j] = s;
    clamped[j] = QuantiseNeuron(network, j, s, out);
  }

  // The float sums above are not exactly the integer ones (rounding of each
  // weight): measure the integer accumulators and shrink any scale that overshoots.
  std::array<std::int32_t, H> largest{};
  // Each rescaling rounds all weights of the neuron again, which can push a sum over the limit
  // once more, hence several rounds, ending early when nothing had to change.
  for (int round = 0; round < 8; ++round) {
    largest = LargestAccumulators(out, samples, withMirrors, pool);
    bool changed = false;
    for (std::size_t j = 0; j < H; ++j) {
      if (dead[j]) continue;
      const double limit = marginGivenUp[j] ? HardAccumulatorLimit : accumulatorLimit;
      if (largest[j] <= limit) continue;
      // Aims slightly below the limit to leave room for the new rounding: a largest accumulator of
      // 16100 against 16000 takes a scale of 1600 to about 1589.9. The output weight grows in
      // return and may now be clamped.
      report.scales[j] *= limit / largest[j] * (1.0 - 1e-4);
      clamped[j] = QuantiseNeuron(network, j, report.scales[j], out);
      changed = true;
    }
    if (!changed) break;
  }
  for (std::size_t j = 0; j < H; ++j) {
    report.largestAccumulator = std::max(report.largestAccumulator, largest[j]);
    report.marginGivenUp += marginGivenUp[j] ? 1 : 0;
    report.clampedWeights += clamped[j];
  }
  // The output bias belongs to no neuron, so its scale is fixed at 400 * 256 = 102400: 0.25
  // becomes 25600, and sizes above about 0.32 are clamped.
  out.outputBias = ToInt16(static_cast<double>(network.OutputBias()) * FloatNetwork::CentipawnsPerUnit * 256.0,
                           report.clampedWeights);
  return result;
}

FloatNetwork Dequantise(const QuantisedNetwork& network) {
  FloatNetwork result;
  for (std::size_t j = 0; j < H; ++j) {
    int largest = std::abs(static_cast<int>(network.hiddenBiases[j]));
    for (std::size_t i = 0; i < N; ++i) largest = std::max(largest, std::abs(static_cast<int>(network.HiddenWeight(i, j))));
    // An all-zero neuron takes scale 1 to avoid dividing by zero. Otherwise, with a largest size
    // of 5000, a weight of 2500 becomes 0.5 and an output weight of 10000 becomes 10000 * 5000 /
    // 26214400, about 1.91.
    const double s = largest > 0 ? largest : 1.0;
    for (std::size_t i = 0; i < N; ++i) result.HiddenWeight(i, j) = static_cast<float>(network.HiddenWeight(i, j) / s);
    result.HiddenBiases()[j] = static_cast<float>(network.hiddenBiases[j] / s);
    result.OutputWeights()[j] = static_cast<float>(network.outputWeights[j] * s / OutputScale);
  }
  result.OutputBias() = static_cast<float>(network.outputBias / (256.0 * FloatNetwork::CentipawnsPerUnit));
  return result;
}
