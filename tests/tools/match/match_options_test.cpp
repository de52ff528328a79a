/*
 * Checks how command line arguments become MatchOptions: a full set of options, the defaults, the
 * errors and the help request. ParseMatchOptions fills the options and the error text through
 * references and tells the outcome by its status. The tests need a "sh" that can be found through
 * PATH.
 */
#include "tools/match/match_options.h"

#include <gtest/gtest.h>

namespace {

// Taking the vector by value lets the tests pass a braced list. The views in it point at string
// literals, so they stay valid after the call.
ParseStatus Parse(std::vector<std::string_view> args, MatchOptions& options, std::string& error) {
  return ParseMatchOptions(args, options, error);
}

TEST(MatchOptions, ReadsEveryOption) {
  MatchOptions options;
  std::string error;
  ASSERT_EQ(Parse({"--engine1",
                   "/bin/sh -c true",
                   "--engine2",
                   "sh",
                   "--name1",
                   "A",
                   "--games",
                   "7",
                   "--tc",
                   "5+0.05",
                   "--option",
                   "Hash=16",
                   "--option1",
                   "Threads=2",
                   "--option2",
                   "Clear Hash=",
                   "--openings",
                   "book.epd",
                   "--start-opening",
                   "3",
                   "--concurrency",
                   "8",
                   "--pgn",
                   "out.pgn",
                   "--time-margin",
                   "25",
                   "--max-plies",
                   "300"},
                  options, error),
            ParseStatus::Ok)
      << error;
  // The engine command is split at spaces into a program and its arguments.
  EXPECT_EQ(options.Engines[0].Config.Argv, (std::vector<std::string>{"/bin/sh", "-c", "true"}));
  // A bare name is found in PATH.
  ASSERT_EQ(options.Engines[1].Config.Argv.size(), 1u);
  // The directory in front depends on the machine, so only the end is compared.
  EXPECT_TRUE(options.Engines[1].Config.Argv[0].ends_with("/sh"));
  EXPECT_EQ(options.Engines[0].Name, "A");
  EXPECT_EQ(options.Engines[1].Name, "");
  using Options = std::vector<std::pair<std::string, std::string>>;
  // --option reaches both engines, while --option1 and --option2 reach one each. Names may contain
  // spaces, and nothing after the '=' is a valid empty value, as "Clear Hash=" shows.
  EXPECT_EQ(options.Engines[0].Config.Options, (Options{{"Hash", "16"}, {"Threads", "2"}}));
  EXPECT_EQ(options.Engines[1].Config.Options, (Options{{"Hash", "16"}, {"Clear Hash", ""}}));
  EXPECT_EQ(options.Games, 7);
  // Times are given in seconds and kept in milliseconds: "5+0.05" becomes 5000 and 50.
  EXPECT_EQ(options.Control.BaseMs, 5000);
  EXPECT_EQ(options.Control.IncrementMs, 50);
  EXPECT_EQ(options.OpeningsPath, "book.epd");
  EXPECT_EQ(options.StartOpening, 3);
  EXPECT_EQ(options.Concurrency, 8);
  EXPECT_EQ(options.PgnPath, "out.pgn");
  EXPECT_EQ(options.TimeMarginMs, 25);
  EXPECT_EQ(options.MaxPlies, 300);
}

TEST(MatchOptions, Defaults) {
  MatchOptions options;
  std::string error;
  // These four options are the smallest accepted command line, and everything else keeps its
  // default.
  ASSERT_EQ(Parse({"--engine1", "sh", "--engine2", "sh", "--games", "2", "--tc", "1"}, options, error),
            ParseStatus::Ok);
  EXPECT_TRUE(options.OpeningsPath.ends_with("openings.epd"));
  EXPECT_EQ(options.StartOpening, 0);
  EXPECT_EQ(options.Concurrency, 1);
  EXPECT_EQ(options.PgnPath, "");
  EXPECT_EQ(options.TimeMarginMs, 0);
  EXPECT_EQ(options.MaxPlies, 600);
}

TEST(MatchOptions, BadUsageSaysWhat) {
  struct Case {
    std::vector<std::string_view> Args;
    const char* Message;  // part of the error
  };
  // A valid command line to which most cases append one bad argument. An option given again is
  // still checked: after "--games 2", a second "--games 0" is an error.
  const std::vector<std::string_view> base = {"--engine1", "sh", "--engine2", "sh", "--games", "2", "--tc", "1"};
  const auto with = [&](std::vector<std::string_view> more) {
    std::vector<std::string_view> args = base;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // "/tmp" is there because directories usually carry execute permission too, so that bit alone
  // does not make an engine. The blank command has no program name in it. The twenty-digit count
  // is beyond 64 bits and must be refused, not wrapped.
  const Case cases[] = {
      {{"--engine1", "sh", "--games", "2", "--tc", "1"}, "--engine2"},
      {{"--engine1", "sh", "--engine2", "sh", "--tc", "1"}, "--games is needed"},
      {{"--engine1", "sh", "--engine2", "sh", "--games", "2"}, "--tc is needed"},
      {with({"--engine1", "/no/such/engine"}), "not an executable"},
      {with({"--engine2", "no-such-engine-in-path"}), "not an executable"},
      {with({"--engine1", "/tmp"}), "not an executable"},
      {with({"--engine1", "  "}), "not an executable"},
      {with({"--games", "0"}), "--games"},
      {with({"--games", "12x"}), "--games"},
      {with({"--games", "-3"}), "--games"},
      {with({"--games", "99999999999999999999"}), "--games"},
      {with({"--tc", "fast"}), "--tc"},
      {with({"--concurrency", "0"}), "--concurrency"},
      {with({"--start-opening", "-1"}), "--start-opening"},
      {with({"--time-margin", "1.5"}), "--time-margin"},
      {with({"--max-plies", "0"}), "--max-plies"},
      {with({"--option", "Hash"}), "NAME=VALUE"},
      {with({"--option1", "=16"}), "NAME=VALUE"},
      {with({"--name1", ""}), "--name1"},
      {with({"--pgn"}), "--pgn needs a value"},
      {with({"--bogus", "1"}), "unknown option --bogus"},
      {with({"stray"}), "unknown option stray"},
  };
  for (const Case& c : cases) {
    // Fresh objects for each case keep an earlier error message from satisfying a later check.
    MatchOptions options;
    std::string error;
    EXPECT_EQ(Parse(c.Args, options, error), ParseStatus::Error) << c.Message;
    EXPECT_NE(error.find(c.Message), std::string::npos) << "'" << error << "' lacks '" << c.Message << "'";
  }
}

TEST(MatchOptions, Help) {
  MatchOptions options;
  std::string error;
  // Help is reported although the engines and the time control are absent, so asking for it does
  // not need a complete command line.
  EXPECT_EQ(Parse({"--games", "2", "--help"}, options, error), ParseStatus::Help);
  EXPECT_NE(MatchUsage().find("--engine1"), std::string::npos);
}

}  // namespace
