/*
 * Builds options that differ from the defaults in one field, and words the note for a program
 * killed at its deadline.
 */
#include "support/run_program.h"

std::string OverranNote(std::chrono::milliseconds deadline) {
  return "<killed: still running after " + std::to_string(deadline.count()) + " ms>\n";
}

RunOptions WithArguments(std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  return options;
}

RunOptions WithShellPrefix(std::string prefix) {
  RunOptions options;
  options.shellPrefix = std::move(prefix);
  return options;
}
