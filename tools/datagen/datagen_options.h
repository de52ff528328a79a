#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DatagenOptions {
  std::string out;                  // required
  std::uint64_t games = 1000;
  std::int32_t depth = 8;
  std::uint32_t workers = 1;        // the parser's default: the number of cores
  std::string openings;             // the parser's default: the shared book
  std::int32_t randomPlies = 4;
  std::uint64_t seed = 0;           // the parser's default: from the clock
  std::uint64_t hashMb = 16;
};

struct ParsedOptions {
  std::optional<DatagenOptions> options;  // empty on a bad command line
  std::string error;                      // then: what was wrong
};

// Reads the arguments after the program name. Numbers are whole decimal words inside their ranges.
ParsedOptions ParseDatagenOptions(const std::vector<std::string>& args, const std::string& defaultOpenings,
                                  std::uint32_t defaultWorkers, std::uint64_t defaultSeed);

// The usage text (several lines, ending with a newline).
std::string DatagenUsage(const std::string& program);
