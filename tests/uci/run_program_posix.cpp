/*
 * Runs an engine program through the POSIX shell with its input and output in temporary files,
 * then returns the exit status and the captured text and deletes both files.
 */
#include "uci/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "uci/engine_levels.h"

RunResult RunProgram(const std::string& level, const std::string& input, const std::string& arguments,
                     const std::string& shellPrefix) {
  static std::atomic<int> counter{0};
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  // The process id keeps test processes running at once apart, the counter keeps calls within one
  // process apart.
  const std::string stem = "brevand_console_" + std::to_string(::getpid()) + "_" + level + "_" +
                           std::to_string(counter.fetch_add(1));
  const std::filesystem::path in = dir / (stem + ".in");
  const std::filesystem::path out = dir / (stem + ".out");
  std::ofstream(in, std::ios::binary) << input;
  // The quote opened here closes after the engine path, so the shell splits the arguments at
  // blanks, while both file paths stay quoted.
  std::string command = shellPrefix + "'";
  for (const std::string& part : {EnginePath(level), "' " + arguments + " < '", in.string(), std::string("' > '"),
                                  out.string(), std::string("' 2>&1")})
    command += part;
  RunResult result;
  const int raw = std::system(command.c_str());
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream file(out, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  result.output = text.str();
  std::filesystem::remove(in);
  std::filesystem::remove(out);
  return result;
}

bool RunProgramHasShell() { return true; }
