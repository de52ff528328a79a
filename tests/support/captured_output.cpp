#include "support/captured_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

namespace {

void FlushAll() {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
}

}  // namespace

CapturedOutput CaptureOutput(const std::function<void()>& run) {
  FlushAll();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  run();
  FlushAll();
  CapturedOutput output;
  output.err = testing::internal::GetCapturedStderr();
  output.out = testing::internal::GetCapturedStdout();
  return output;
}

// Standard error stays the test's own, so that a sanitizer's report shows.
std::string CaptureStdout(const std::function<void()>& run) {
  FlushAll();
  testing::internal::CaptureStdout();
  run();
  FlushAll();
  return testing::internal::GetCapturedStdout();
}
