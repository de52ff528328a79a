/*
 * Builds the one-line message for a failed start, with the system's code in decimal.
 */
#include "support/start_failure.h"

std::string StartFailureText(const std::string& program, const StartFailure& failure) {
  std::string text = "could not start ";
  text.append(program).append(": ").append(failure.call).append(" failed with error ");
  return text.append(std::to_string(failure.code));
}
