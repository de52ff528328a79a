/*
 * Checks the trainer from its parts to a whole run: the target a sample is trained towards, the
 * reading of data files, the parsing of the command line, and the fall of the loss over a few
 * epochs. The loss test builds its samples in memory, while the loading test writes a small file
 * and reads it back through a worker pool. Each test builds its own pool, network or folder, so
 * they share no state and can run in any order.
 */
#include "tools/trainer/trainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"
#include "tools/trainer/trainer_options.h"
#include "tools/trainer/training_data.h"
#include "trainer_test_support.h"

namespace {

TEST(TrainerTest, StepsOnASyntheticDatasetReduceTheLoss) {
  WorkerPool pool(3);
  const std::vector<TrainingSample> samples = MaterialSamples(600, 9);
  std::vector<SampleId> ids;
  // Each sample enters twice, with the flag false and true, so 600 samples give 1200 ids. The ids
  // are made from indices into samples, so Loss and TrainEpoch must be given this same vector.
  for (std::size_t r = 0; r < samples.size(); ++r) {
    ids.push_back(MakeSampleId(r, false));
    ids.push_back(MakeSampleId(r, true));
  }
  FloatNetwork network = RandomNetwork(2);
  Trainer trainer(network, TrainingTarget{0.7, 400.0}, 128, pool);
  const double before = trainer.Loss(samples, ids);
  for (int epoch = 0; epoch < 3; ++epoch) trainer.TrainEpoch(samples, ids, 2e-2);
  const double after = trainer.Loss(samples, ids);
  // The loss is taken over the very ids trained on, before and after, so this shows that the steps
  // fit the data, not that the network generalises. It has to fall below half.
  EXPECT_LT(after, 0.5 * before) << before << " -> " << after;
  EXPECT_LE(std::fabs(network.OutputBias()), Trainer::OutputBiasLimit);
}

TEST(TrainerTest, TargetBlendsScoreAndResult) {
  TrainingSample sample;
  sample.score = 400;
  sample.resultHalves = 2;
  const double expectation = 1.0 / (1.0 + std::exp(-1.0));
  // With a score of 400 on a scale of 400 the expectation is 1 / (1 + e^-1) = 0.731, and two
  // result halves count as 1. The target is 0.7 * 0.731 + 0.3 = 0.812; the flag turns both parts
  // round, giving 0.188, so the two add up to 1.
  const TrainingTarget blended{0.7, 400.0};
  // A weight of 1 drops the result altogether, and the scale of 200 makes the exponent 400 / 200 =
  // 2.
  const TrainingTarget scoreOnly{1.0, 200.0};
  EXPECT_NEAR(blended.Of(sample, false), 0.7 * expectation + 0.3, 1e-6);
  EXPECT_NEAR(blended.Of(sample, true), 0.7 * (1.0 - expectation), 1e-6);
  EXPECT_NEAR(scoreOnly.Of(sample, false), 1.0 / (1.0 + std::exp(-2.0)), 1e-6);
}

TEST(TrainerTest, DataFilesSkipMalformedLines) {
  // A folder of its own: a file of a fixed name in the shared temporary folder may be
  // another user's, or another run's at the same moment.
  const TempFolder folder("brevand-trainer");
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder.File("data.txt");
  {
    // Binary mode keeps the line ends as written, so the CR LF of the first line is the same on
    // each platform. The block closes the stream, which flushes the text before it is loaded.
    std::ofstream file(path, std::ios::binary);
    file << "8/8/8/8/8/8/8/K6k w - - 0 1 | 10 | 1.0\r\n"
         << "\n"
         << "not a position\n"
         << "8/8/8/8/8/8/8/K6k b - - 0 1 | -20 | 0.0\n"
         << "8/8/8/8/8/8/8/K6k w - - 0 1 | 30 | 0.5";  // no line end
  }
  WorkerPool pool(4);
  const TrainingData data = LoadTrainingData({path, path}, pool);
  EXPECT_TRUE(data.error.empty());
  // Each copy counts 4 lines, as the empty one is left out: 3 samples and 1 malformed.
  EXPECT_EQ(data.lines, 8u);
  EXPECT_EQ(data.malformed, 2u);
  ASSERT_EQ(data.samples.size(), 6u);
  EXPECT_EQ(data.samples[0].score, 10);
  EXPECT_EQ(data.samples[1].score, -20);
  EXPECT_EQ(data.samples[2].score, 30);
  // The last sample of the second copy comes last: samples keep the order of files and lines
  // though four workers load them.
  EXPECT_EQ(data.samples[5].score, 30);
  std::remove(path.c_str());

  // A file that cannot be opened is reported by its path in error.
  EXPECT_EQ(LoadTrainingData({path}, pool).error, path);
}

TEST(TrainerTest, CommandLines) {
  const auto parse = [](std::vector<std::string_view> args) { return ParseTrainerOptions(args, 6); };
  // Repeated --data options and comma lists add to one list in the order given. The thread count
  // defaults to the 6 that the lambda passes.
  const TrainerOptionsParse defaults = parse({"--data", "a.txt,b.txt", "--data", "c.txt", "--out", "w.txt"});
  ASSERT_TRUE(defaults.options) << defaults.error;
  EXPECT_EQ(defaults.options->dataFiles, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(defaults.options->threads, 6u);
  EXPECT_EQ(defaults.options->epochs, 10u);
  EXPECT_EQ(defaults.options->batchSize, 16384u);
  EXPECT_TRUE(defaults.options->mirror);
  EXPECT_DOUBLE_EQ(defaults.options->LearningRateOfEpoch(5), 1e-3);
  // Epoch 5 still has the full rate; epoch 7 has two factors of 0.7, so 4.9e-4.
  EXPECT_DOUBLE_EQ(defaults.options->LearningRateOfEpoch(7), 1e-3 * 0.7 * 0.7);

  const TrainerOptionsParse set =
      parse({"--data", "a", "--out", "w", "--epochs", "3", "--lr", "2e-3", "--lambda", "1", "--K", "300",
             "--threads", "2", "--seed", "9", "--val-fraction", "0", "--no-mirror", "--init", "i.txt"});
  ASSERT_TRUE(set.options) << set.error;
  EXPECT_EQ(set.options->epochs, 3u);
  EXPECT_DOUBLE_EQ(set.options->learningRate, 2e-3);
  EXPECT_DOUBLE_EQ(set.options->k, 300.0);
  EXPECT_FALSE(set.options->mirror);
  EXPECT_EQ(set.options->init, "i.txt");

  EXPECT_TRUE(parse({"--help"}).help);
  const std::vector<std::vector<std::string_view>> bad = {
      {"--out", "w"},                                  // no data
      {"--data", "a"},                                 // no out
      {"--data", "a,,b", "--out", "w"},                // empty file name
      {"--data", "a", "--out", "w", "--epochs", "-1"},
      {"--data", "a", "--out", "w", "--batch", "0"},
      {"--data", "a", "--out", "w", "--lr", "nan"},
      {"--data", "a", "--out", "w", "--lambda", "1.5"},
      {"--data", "a", "--out", "w", "--K", "0"},
      {"--data", "a", "--out", "w", "--threads", "4x"},
      {"--data", "a", "--out", "w", "--val-fraction", "0.9"},
      {"--data", "a", "--out", "w", "--seed"},        // no value
      {"--data", "a", "--out", "w", "--speed", "1"},  // unknown
  };
  // Every refusal must leave options empty and also say why.
  for (const auto& args : bad) {
    const TrainerOptionsParse result = parse(args);
    EXPECT_FALSE(result.options) << args.back();
    EXPECT_FALSE(result.error.empty());
  }
}

}  // namespace
