/*
 * Scores the same samples with the engine's integer network, built from the text lines, and with
 * the float network, and measures how far they differ. The positions are split over the pool's
 * workers; each writes only its own PartCheck, and the parts are merged once the run is over.
 * Accumulators are summed again in 32 bits from the parsed integers, because a sum that had
 * already wrapped could not show that it left 16 bits.
 */
#include "tools/trainer/network_check.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "network/init_network.h"
#include "network/network.h"
#include "tools/trainer/quantise.h"
#include "tools/trainer/quantised_network.h"

namespace {

int SignOf(double value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

// One worker's share of the result. It holds sums and counts, not means, so that parts of unequal
// size merge correctly.
struct PartCheck {
  double differenceSum = 0.0;
  double maxDifference = 0.0;
  std::size_t agreements = 0;
  std::int32_t largestAccumulator = 0;
};

}  // namespace

EngineCheck CheckAgainstEngine(const std::vector<std::string>& lines, const FloatNetwork& network,
                               const std::vector<TrainingSample>& samples, bool withMirrors, std::size_t count,
                               WorkerPool& pool) {
  EngineCheck check;
  // Our own strict reader first: the engine's stops the program on a bad text.
  const NetworkTextRead read = ParseNetworkText(lines);
  if (!read.network) {
    check.error = read.error;
    return check;
  }
  const QuantisedNetwork& integers = *read.network;
  const Network engine = InitNetwork(std::span<const std::string>(lines));
  count = std::min(count, samples.size() * (withMirrors ? 2 : 1));
  check.positions = count;
  // Leaves before the divisions by count below; the other fields keep their defaults.
  if (count == 0) return check;

  const std::size_t perRow = withMirrors ? 2 : 1;  // a row, then its mirror
  // Rounded up, so an odd count still has a row for its last, unmirrored position: 5 positions
  // with mirrors use 3 rows.
  const std::size_t rows = (count + perRow - 1) / perRow;
  std::vector<PartCheck> parts(pool.Size());
  pool.Run([&](std::size_t w) {
    Network mine = engine;  // shares the weight blocks, owns its accumulator
    PartCheck& part = parts[w];
    std::array<std::int32_t, QuantisedNetwork::HiddenCount> sums;
    const IndexRange range = SplitRange(count, pool.Size(), w);
    for (std::size_t n = range.begin; n < range.end; ++n) {
      const bool mirrored = n % perRow == 1;
      // Spreads the rows over the whole data instead of taking the first ones. With 10 samples, 5
      // positions and mirrors, n = 0 to 4 picks samples 0, 0, 3, 3, 6, the second of each pair
      // mirrored.
      const TrainingSample& sample = samples[(n / perRow) * samples.size() / rows];
      Network::InputLayer inputs{};
      for (std::size_t i = 0; i < sample.inputCount; ++i) {
        inputs[mirrored ? MirrorInput(sample.inputs[i]) : sample.inputs[i]] = 256;
      }
      mine.RecalculateIncremental(inputs);
      const std::int32_t engineScore = mine.QuickEval();
      const double floatScore = EvaluateCentipawns(network, sample, mirrored);
      const double difference = std::fabs(engineScore - floatScore);
      part.differenceSum += difference;
      part.maxDifference = std::max(part.maxDifference, difference);
      // The float score is rounded to whole centipawns first, so 0.3 against an engine score of 0
      // counts as agreement.
      part.agreements += SignOf(engineScore) == SignOf(std::nearbyint(floatScore)) ? 1 : 0;
      IntegerAccumulators(integers, sample, mirrored, sums);
      for (const std::int32_t sum : sums) part.largestAccumulator = std::max(part.largestAccumulator, std::abs(sum));
    }
  });
  double differenceSum = 0.0;
  std::size_t agreements = 0;
  for (const PartCheck& part : parts) {
    differenceSum += part.differenceSum;
    agreements += part.agreements;
    check.maxDifference = std::max(check.maxDifference, part.maxDifference);
    check.largestAccumulator = std::max(check.largestAccumulator, part.largestAccumulator);
  }
  check.meanDifference = differenceSum / static_cast<double>(count);
  check.signAgreement = static_cast<double>(agreements) / static_cast<double>(count);
  check.accumulatorsFit = check.largestAccumulator <= 32767;
  return check;
}
