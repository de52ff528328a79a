/*
 * Turns the command line into a TrainerOptions, or into a request for help or the first error met.
 * Arguments are taken from left to right; the flags stand alone, and the other options consume the
 * argument after them, which is parsed strictly and then checked against its range. Settings
 * gather in a local object that is moved into the result only when the whole line has passed, so a
 * caller never receives half-filled options. The learning rate schedule is worked out here too,
 * from the parsed values.
 */
#include "tools/trainer/trainer_options.h"

#include <charconv>
#include <cmath>

namespace {

// The whole text has to be a number: "12x" stops at the x and is refused, as are a leading space
// or plus sign, and a minus sign for the unsigned types. value may be changed even when the result
// is false, as "12x" leaves 12 behind, so callers must give up on it then.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return false;
  // from_chars accepts "inf" and "nan" for floating types. NaN has to be stopped here because it
  // would pass checks such as below 0 or above 1: every such comparison with it is false.
  if constexpr (std::is_floating_point_v<Number>) return std::isfinite(value);
  return true;
}

// Splits at each comma and keeps empty pieces, so "a,b," gives a, b and an empty name. emptyName
// is only ever set to true; the caller must start it at false.
void AppendDataFiles(std::string_view list, std::vector<std::string>& files, bool& emptyName) {
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (name.empty()) emptyName = true;
    files.emplace_back(name);
    // Must come before the prefix is removed: npos + 1 wraps to 0, so nothing would be removed and
    // the loop would add the last name forever.
    if (comma == std::string_view::npos) return;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace

double TrainerOptions::LearningRateOfEpoch(std::size_t epoch) const {
  // Also guards the unsigned subtraction below, which would wrap for an early epoch. With the
  // defaults, epochs 1 to 5 run at 0.001, epoch 6 at 0.0007 and epoch 7 at 0.00049.
  if (epoch <= learningRateDecayStart) return learningRate;
  return learningRate * std::pow(learningRateDecay, static_cast<double>(epoch - learningRateDecayStart));
}

TrainerOptionsParse ParseTrainerOptions(std::span<const std::string_view> args, std::size_t defaultThreads) {
  TrainerOptionsParse parse;
  TrainerOptions options;
  // A default of 0 becomes 1, so the result always asks for at least one thread; an explicit
  // --threads 0 is refused instead.
  options.threads = defaultThreads > 0 ? defaultThreads : 1;
  // Returns a copy of parse whose options are still empty, so an error never comes with settings.
  const auto fail = [&](std::string message) {
    parse.error = std::move(message);
    return parse;
  };

  for (std::size_t a = 0; a < args.size(); ++a) {
    const std::string_view name = args[a];
    if (name == "--help" || name == "-h") {
      parse.help = true;
      return parse;
    }
    // The two flags are handled before the check for a following value, or a flag at the end of
    // the line would be reported as lacking one. When both are given, the later wins.
    if (name == "--mirror") {
      options.mirror = true;
      continue;
    }
    if (name == "--no-mirror") {
      options.mirror = false;
      continue;
    }
    if (a + 1 == args.size()) return fail(std::string(name) + " needs a value");
    // The next argument is the value whatever it looks like, so --lr -1 reaches the range check
    // for the rate rather than being read as an option.
    const std::string_view value = args[++a];
    const std::string bad = "bad value \"" + std::string(value) + "\" for " + std::string(name);
    if (name == "--data") {
      bool emptyName = false;
      AppendDataFiles(value, options.dataFiles, emptyName);
      if (emptyName) return fail("--data names an empty file name in \"" + std::string(value) + "\"");
    } else if (name == "--out") {
      if (value.empty()) return fail("--out needs a file name");
      options.out = value;
    } else if (name == "--init") {
      if (value.empty()) return fail("--init needs a file name");
      options.init = value;
    } else if (name == "--epochs") {
      if (!ParseNumber(value, options.epochs)) return fail(bad + " (a count, 0 or more)");
    } else if (name == "--batch") {
      // The limit is 2^24, and every count up to it converts to float exactly, which is how
      // Trainer uses it to average a batch.
      if (!ParseNumber(value, options.batchSize) || options.batchSize == 0 || options.batchSize > (1u << 24)) {
        return fail(bad + " (1 to 16777216)");
      }
    } else if (name == "--lr") {
      if (!ParseNumber(value, options.learningRate) || !(options.learningRate > 0)) return fail(bad + " (above 0)");
    } else if (name == "--lr-decay") {
      if (!ParseNumber(value, options.learningRateDecay) || !(options.learningRateDecay > 0) ||
          options.learningRateDecay > 1) {
        return fail(bad + " (above 0, at most 1)");
      }
    } else if (name == "--lr-decay-start") {
      if (!ParseNumber(value, options.learningRateDecayStart)) return fail(bad + " (an epoch count)");
    } else if (name == "--lambda") {
      if (!ParseNumber(value, options.lambda) || options.lambda < 0 || options.lambda > 1) {
        return fail(bad + " (0 to 1)");
      }
    } else if (name == "--K") {
      // K divides the score in the target and the network's output scale in training, so 0 has to
      // be refused.
      if (!ParseNumber(value, options.k) || !(options.k > 0)) return fail(bad + " (above 0)");
    } else if (name == "--threads") {
      if (!ParseNumber(value, options.threads) || options.threads == 0 || options.threads > 1024) {
        return fail(bad + " (1 to 1024)");
      }
    } else if (name == "--seed") {
      if (!ParseNumber(value, options.seed)) return fail(bad + " (an unsigned integer)");
    } else if (name == "--val-fraction") {
      if (!ParseNumber(value, options.validationFraction) || options.validationFraction < 0 ||
          options.validationFraction > 0.5) {
        return fail(bad + " (0 to 0.5)");
      }
    } else {
      return fail("unknown option " + std::string(name));
    }
  }
  // Checked after the loop, so the required options may stand anywhere on the line.
  if (options.dataFiles.empty()) return fail("--data is required");
  if (options.out.empty()) return fail("--out is required");
  parse.options = std::move(options);
  return parse;
}

// The defaults and limits are written out as text here. A change to TrainerOptions or to the range
// checks needs the same change in these lines.
std::string TrainerUsage() {
  return "usage: brevand-train --data FILE[,FILE...] [--data FILE ...] --out WEIGHTS [options]\n"
         "Trains the engine's 768-128-1 network on training data lines\n"
         "  <FEN> | <score in centipawns, white's view> | <result 1.0, 0.5 or 0.0>\n"
         "and writes the engine's network text.\n"
         "  --data FILE          data file(s); repeatable, or a comma-separated list\n"
         "  --out FILE           the network text; rewritten after every epoch (a checkpoint)\n"
         "                       and at the end, each time through FILE.tmp renamed into place\n"
         "  --init FILE          start from this network text instead of random weights\n"
         "  --epochs E           passes over the data (default 10; 0 only converts the start network)\n"
         "  --batch B            positions per optimiser step (default 16384)\n"
         "  --lr R               Adam learning rate (default 0.001)\n"
         "  --lr-decay G         after the first --lr-decay-start epochs the learning rate is\n"
         "                       multiplied by G once per epoch (default 0.7; 1 keeps it constant)\n"
         "  --lr-decay-start N   epochs at the full learning rate (default 5)\n"
         "  --lambda L           target = L*sigmoid(score/K) + (1-L)*result (default 0.7)\n"
         "  --K K                centipawns per unit of the logistic (default 400)\n"
         "  --threads T          worker threads (default: all cores)\n"
         "  --seed S             seed of the initial weights, the split and the shuffles (default 1)\n"
         "  --val-fraction F     part of the positions held out for the validation loss (default 0.02)\n"
         "  --mirror             also train on each position's colour-flipped mirror (default)\n"
         "  --no-mirror          train on the positions as they are\n"
         "After writing the text the trainer loads it with the engine's own code and compares\n"
         "its scores with the float network on 20000 positions; it exits with 1 when the mean\n"
         "difference exceeds 2 centipawns or an accumulator leaves 16 bits, 2 on bad usage.\n";
}
