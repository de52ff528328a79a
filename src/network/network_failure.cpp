#include "network/network_failure.h"

#include <cstdio>
#include <cstdlib>
#include <string>

void NetworkFailure(std::string_view what) {
  std::string line = "Network error: ";
  line.append(what);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);  // one write, so the line stays whole
  std::fflush(stderr);
  std::abort();
}
