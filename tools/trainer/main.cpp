// brevand-train: trains the engine's network on self-play data and writes its network text.
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/trainer/trainer_options.h"
#include "tools/trainer/training_run.h"

int main(int argc, char** argv) {
  // The views point into argv, which outlives them, and skip the program name.
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const TrainerOptionsParse parse = ParseTrainerOptions(args, std::thread::hardware_concurrency());
  // Help is tested before the options, so a request for it goes to stdout with a success code even
  // when there are no options to run with.
  if (parse.help) {
    const std::string usage = TrainerUsage();
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return ExitTrained;
  }
  // Past this test the options are present and can be dereferenced.
  if (!parse.options) {
    const std::string message = "brevand-train: " + parse.error + "\n" + TrainerUsage();
    std::fwrite(message.data(), 1, message.size(), stderr);
    return ExitBadUsage;
  }
  return RunTraining(*parse.options);
}
