/*
 * Checks the generator's command line parser from both sides: values that must arrive in the
 * options, and command lines that must give an error text and no options. Both tests go through
 * Parse, which fixes the defaults that the caller supplies.
 */
#include "tools/datagen/datagen_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The book path, 6 and 77 come back as the default openings, workers and seed; their values differ
// from the parser's own defaults, so a mix-up would show.
ParsedOptions Parse(const std::vector<std::string>& args) { return ParseDatagenOptions(args, "book.epd", 6, 77); }

TEST(DatagenOptions, DefaultsAndValues) {
  const ParsedOptions defaults = Parse({"--out", "data.txt"});
  ASSERT_TRUE(defaults.options) << defaults.error;
  EXPECT_EQ(defaults.options->out, "data.txt");
  EXPECT_EQ(defaults.options->games, 1000u);
  EXPECT_EQ(defaults.options->depth, 8);
  EXPECT_EQ(defaults.options->workers, 6u);
  EXPECT_EQ(defaults.options->openings, "book.epd");
  EXPECT_EQ(defaults.options->randomPlies, 4);
  EXPECT_EQ(defaults.options->seed, 77u);
  EXPECT_EQ(defaults.options->hashMb, 16u);

  // The seed is 2^64 - 1, the largest 64-bit value. Zero is valid for the random plies, though not
  // for games, depth, workers or hash.
  const ParsedOptions all = Parse({"--games", "5", "--depth", "6", "--workers", "14", "--openings", "o.epd",
                                   "--random-plies", "0", "--seed", "18446744073709551615", "--hash", "64",
                                   "--out", "x"});
  ASSERT_TRUE(all.options) << all.error;
  EXPECT_EQ(all.options->games, 5u);
  EXPECT_EQ(all.options->depth, 6);
  EXPECT_EQ(all.options->workers, 14u);
  EXPECT_EQ(all.options->openings, "o.epd");
  EXPECT_EQ(all.options->randomPlies, 0);
  EXPECT_EQ(all.options->seed, 18446744073709551615u);
  EXPECT_EQ(all.options->hashMb, 64u);
}

TEST(DatagenOptions, BadCommandLines) {
  // Apart from the cases about --out itself and the bare file name, each list has a good --out, so
  // only the other option can cause the rejection. The seed here is 2^64, one more than fits.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--games", "10"},
      {"--out"},
      {"--out", ""},
      {"--out", "x", "--games"},
      {"--out", "x", "--games", "0"},
      {"--out", "x", "--games", "-3"},
      {"--out", "x", "--games", "ten"},
      {"--out", "x", "--games", "10k"},
      {"--out", "x", "--games", " 10"},
      {"--out", "x", "--depth", "0"},
      {"--out", "x", "--depth", "65"},
      {"--out", "x", "--workers", "0"},
      {"--out", "x", "--random-plies", "-1"},
      {"--out", "x", "--seed", "18446744073709551616"},
      {"--out", "x", "--hash", "0"},
      {"--out", "x", "--openings", ""},
      {"--out", "x", "--fast", "1"},
      {"data.txt"},
  };
  for (const std::vector<std::string>& args : bad) {
    const ParsedOptions parsed = Parse(args);
    std::string line;
    for (const std::string& arg : args) line += arg + ' ';
    EXPECT_FALSE(parsed.options) << line;
    EXPECT_FALSE(parsed.error.empty()) << line;
  }
}

}  // namespace
