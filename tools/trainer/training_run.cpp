/*
 * Carries out a whole training run and returns its exit code. The samples are loaded and split by
 * row, then each epoch shuffles the training ids, trains, measures the validation loss, quantises
 * the network and rewrites the output file. At the end that file is read back and compared with
 * the float network. One generator feeds the split and then every shuffle, so adding, dropping or
 * moving a draw changes all later orders for the same seed.
 */
#include "tools/trainer/training_run.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tools/trainer/float_network.h"
#include "tools/trainer/network_check.h"
#include "tools/trainer/quantise.h"
#include "tools/trainer/quantised_network.h"
#include "tools/trainer/trainer.h"
#include "tools/trainer/training_data.h"
#include "tools/trainer/worker_pool.h"

namespace {

constexpr std::size_t CheckPositions = 20000;

// One formatted line, written with a single call so it stays whole.
[[gnu::format(printf, 2, 3)]] void PrintLine(std::FILE* stream, const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  // Returns the length the full text would have had, which may exceed the buffer, hence the
  // minimum below. At most 1022 characters fit beside the terminator, so longer text is cut there
  // and still gets its newline; a formatting error gives an empty line.
  const int length = std::vsnprintf(buffer, sizeof buffer - 1, format, args);
  va_end(args);
  std::string line(buffer, length < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), sizeof buffer - 2));
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename T>
void Shuffle(std::vector<T>& items, std::mt19937_64& random) {
  // Walks back from the end, swapping each item with one at or before it. The standard fixes the
  // output of mt19937_64 but not how std::shuffle uses it, so with this loop a seed gives the same
  // order under any standard library.
  for (std::size_t i = items.size(); i > 1; --i) {
    const std::size_t j = static_cast<std::size_t>(random() % i);
    std::swap(items[i - 1], items[j]);
  }
}

struct Split {
  std::vector<SampleId> training;
  std::vector<SampleId> validation;
};

// Holds out whole rows for validation, so no position is seen in training as
// its mirror. Validation rows are scored as they are.
Split SplitRows(std::size_t rows, double validationFraction, bool mirror, std::mt19937_64& random) {
  std::vector<std::uint32_t> order(rows);
  for (std::size_t r = 0; r < rows; ++r) order[r] = static_cast<std::uint32_t>(r);
  Shuffle(order, random);
  // Rounded down: a fraction of 0.02 holds out 2 of 120 rows and none of 49. With none held out,
  // the validation loss is skipped later on.
  const std::size_t held = static_cast<std::size_t>(validationFraction * static_cast<double>(rows));
  Split split;
  split.validation.reserve(held);
  split.training.reserve((rows - held) * (mirror ? 2 : 1));
  for (std::size_t n = 0; n < rows; ++n) {
    if (n < held) {
      split.validation.push_back(MakeSampleId(order[n], false));
    } else {
      // Both ids of a row are added together, so a row is either wholly in training or wholly held
      // out.
      split.training.push_back(MakeSampleId(order[n], false));
      if (mirror) split.training.push_back(MakeSampleId(order[n], true));
    }
  }
  return split;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(file, line)) lines.push_back(std::move(line));
  return lines;
}

// Opening for writing empties an existing file and the removal then deletes it, so call this only
// for a path whose contents do not matter, such as the .tmp name.
bool CanWrite(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fclose(file);
  std::remove(path.c_str());
  return true;
}

bool WriteCheckpoint(const std::string& path, const Quantisation& quantisation) {
  if (WriteNetworkText(path, quantisation.network)) return true;
  PrintLine(stderr, "brevand-train: cannot write %s", path.c_str());
  return false;
}

// The margin is how often the largest accumulator fits into 16 bits: 16000 gives 32767 / 16000 =
// 2.05. When the largest is 0 the margin is printed as 0, which avoids the division.
void ReportQuantisation(const QuantisationReport& report, double accumulatorLimit) {
  PrintLine(stdout,
            "quantised: largest |accumulator| %d (limit %.0f, margin %.2fx to 32767), dead neurons %zu, "
            "neurons short of margin %zu, clamped numbers %zu",
            report.largestAccumulator, accumulatorLimit,
            report.largestAccumulator > 0 ? 32767.0 / report.largestAccumulator : 0.0, report.deadNeurons,
            report.marginGivenUp, report.clampedWeights);
}

}  // namespace

int RunTraining(const TrainerOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  // Found out now rather than after the first epoch.
  if (!CanWrite(options.out + ".tmp")) {
    PrintLine(stderr, "brevand-train: cannot write %s.tmp", options.out.c_str());
    return ExitBadUsage;
  }
  WorkerPool pool(options.threads);
  PrintLine(stdout, "brevand-train: %zu threads, %zu data file(s)", pool.Size(), options.dataFiles.size());

  const TrainingData data = LoadTrainingData(options.dataFiles, pool);
  if (!data.error.empty()) {
    PrintLine(stderr, "brevand-train: cannot read %s", data.error.c_str());
    return ExitBadUsage;
  }
  PrintLine(stdout, "loaded %zu positions from %llu lines, skipped %llu malformed lines, in %.1f s",
            data.samples.size(), static_cast<unsigned long long>(data.lines),
            static_cast<unsigned long long>(data.malformed), SecondsSince(started));
  if (data.samples.empty()) {
    PrintLine(stderr, "brevand-train: no usable positions in the data");
    return ExitBadUsage;
  }
  // A sample id is row * 2 + 1 at most and has to fit 32 bits. With 2^31 - 1 rows the last row is
  // 2147483646 and its mirror's id 4294967293, which still fits.
  if (data.samples.size() > (std::size_t{1} << 31) - 1) {
    PrintLine(stderr, "brevand-train: more than 2147483647 positions");
    return ExitBadUsage;
  }

  // The trainer keeps a reference to this object and updates it in place, so it must outlive the
  // trainer, and what is quantised and checked below is the trained state.
  FloatNetwork network;
  if (!options.init.empty()) {
    const NetworkTextRead read = ReadNetworkText(options.init);
    if (!read.network) {
      PrintLine(stderr, "brevand-train: %s", read.error.c_str());
      return ExitBadUsage;
    }
    network = Dequantise(*read.network);
    PrintLine(stdout, "starting from %s", options.init.c_str());
  } else {
    network = RandomNetwork(options.seed);
  }

  // Seeds this generator differently from RandomNetwork. Starting from a file draws nothing from
  // it, so the split for a given seed is the same with and without --init.
  std::mt19937_64 random(options.seed ^ 0x9E3779B97F4A7C15ull);
  Split split = SplitRows(data.samples.size(), options.validationFraction, options.mirror, random);
  PrintLine(stdout, "training on %zu samples (%s), validating on %zu positions", split.training.size(),
            options.mirror ? "with mirrors" : "no mirrors", split.validation.size());

  Trainer trainer(network, TrainingTarget{options.lambda, options.k}, options.batchSize, pool);
  if (!split.validation.empty()) {
    PrintLine(stdout, "start: validation loss %.6f", trainer.Loss(data.samples, split.validation));
  }

  Quantisation quantisation;
  bool quantised = false;
  for (std::size_t epoch = 1; epoch <= options.epochs; ++epoch) {
    const auto epochStart = std::chrono::steady_clock::now();
    // Shuffles the order left by the previous epoch, so an epoch's order depends on all the
    // shuffles before it.
    Shuffle(split.training, random);
    const double learningRate = options.LearningRateOfEpoch(epoch);
    const double trainLoss = trainer.TrainEpoch(data.samples, split.training, learningRate);
    const double trainSeconds = SecondsSince(epochStart);
    const double validationLoss = split.validation.empty() ? 0.0 : trainer.Loss(data.samples, split.validation);
    quantisation = Quantise(network, data.samples, options.mirror, pool);
    quantised = true;
    // The text is written after each epoch, so a run stopped later still leaves the newest network
    // written. A failed write ends the run at once.
    if (!WriteCheckpoint(options.out, quantisation)) return ExitBadUsage;
    // The dash stays when no rows are held out, so that the placeholder 0.0 is not printed as if
    // it were a measured loss.
    char validationText[32] = "-";
    if (!split.validation.empty()) std::snprintf(validationText, sizeof validationText, "%.6f", validationLoss);
    PrintLine(stdout,
              "epoch %zu/%zu: lr %.3g, train loss %.6f, validation loss %s, %.2f M positions/s, "
              "epoch %.1f s (training %.1f s), elapsed %.1f s, largest |accumulator| %d",
              epoch, options.epochs, learningRate, trainLoss, validationText,
              static_cast<double>(split.training.size()) / trainSeconds / 1e6, SecondsSince(epochStart),
              trainSeconds, SecondsSince(started), quantisation.report.largestAccumulator);
  }
  // Reached with --epochs 0, where the loop never ran: the start network is quantised and written
  // as it is.
  if (!quantised) {
    quantisation = Quantise(network, data.samples, options.mirror, pool);
    if (!WriteCheckpoint(options.out, quantisation)) return ExitBadUsage;
  }
  ReportQuantisation(quantisation.report, DefaultAccumulatorLimit);
  PrintLine(stdout, "wrote %s", options.out.c_str());

  // Reads the lines back from the file instead of using the quantised network in memory, so the
  // comparison covers the written text as well.
  const EngineCheck check =
      CheckAgainstEngine(ReadLines(options.out), network, data.samples, options.mirror, CheckPositions, pool);
  if (!check.error.empty()) {
    PrintLine(stderr, "brevand-train: check failed: %s", check.error.c_str());
    return ExitCheckFailed;
  }
  PrintLine(stdout,
            "check (engine vs float, %zu positions): mean |difference| %.3f cp, max %.3f cp, "
            "sign agreement %.2f%%, largest |accumulator| %d",
            check.positions, check.meanDifference, check.maxDifference, 100.0 * check.signAgreement,
            check.largestAccumulator);
  // The figures are printed before either limit is tested, so a failing run still shows them. The
  // output file stays in place too; only the exit code and the message tell that the check failed.
  if (!check.accumulatorsFit) {
    PrintLine(stderr, "brevand-train: check failed: an accumulator leaves 16 bits (%d)", check.largestAccumulator);
    return ExitCheckFailed;
  }
  // A mean exactly at the limit passes.
  if (check.meanDifference > EngineCheck::MeanDifferenceLimit) {
    PrintLine(stderr, "brevand-train: check failed: mean difference %.3f cp above %.1f cp", check.meanDifference,
              EngineCheck::MeanDifferenceLimit);
    return ExitCheckFailed;
  }
  PrintLine(stdout, "done in %.1f s", SecondsSince(started));
  return ExitTrained;
}
