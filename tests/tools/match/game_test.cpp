#include "tools/match/game.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "match_test_support.h"
#include "tools/match/engine_command.h"

namespace {

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

EngineConfig Config(const std::string& path) { return EngineConfig{{path}, {{"Hash", "1"}}}; }

// A grace that no move of a working engine outlasts, however busy the machine: the
// engines still think on the clocks they are told, but the games below are judged by
// their moves, never by a flag that fell while the machine was slow.
constexpr std::int64_t kNoFlagMarginMs = 60'000;

GameRecord Play(const EngineConfig& white, const EngineConfig& black, const char* fen, TimeControl control,
                int maxPlies = 600, std::int64_t marginMs = kNoFlagMarginMs) {
  GameSetup setup;
  setup.Fen = fen;
  setup.White = &white;
  setup.Black = &black;
  setup.Control = control;
  setup.TimeMarginMs = marginMs;
  setup.MaxPlies = maxPlies;
  return PlayGame(setup);
}

class GameTest : public testing::Test {
 protected:
  EngineConfig engine_ = Config(MatchEnginePath());
  ScratchDir scratch_;
};

TEST_F(GameTest, OurEngineFindsTheMate) {
  // The black king is shut in by its own pawns, so Ra8 mates and the game is over after one ply.
  const GameRecord game = Play(engine_, engine_, "6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", {2000, 20});
  EXPECT_EQ(game.SanMoves, std::vector<std::string>{"Ra8#"});
  EXPECT_EQ(game.Result, "1-0");
  EXPECT_EQ(game.How, Termination::Normal);
  EXPECT_EQ(game.Reason, "White mates");
  EXPECT_FALSE(game.Offender.has_value());
}

TEST_F(GameTest, PlyLimitIsADraw) {
  const GameRecord game = Play(engine_, engine_, kStart, {500, 10}, 6);
  EXPECT_EQ(game.SanMoves.size(), 6u);
  EXPECT_EQ(game.Result, "1/2-1/2");
  EXPECT_EQ(game.How, Termination::Adjudication);
  EXPECT_FALSE(game.Offender.has_value());
  EXPECT_EQ(game.FirstMoveNumber, 1);
  EXPECT_TRUE(game.WhiteMovesFirst);
}

TEST_F(GameTest, ForfeitsAreChargedToTheRightSide) {
  struct Case {
    const char* Name;
    const char* OnGo;
    bool FakeIsWhite;
    TimeControl Control;
    std::int64_t MarginMs;
    Termination How;
    const char* Reason;
  };
  const Case cases[] = {
      {"illegal",
       "echo 'info depth 1'; echo 'bestmove e2e5'",
       true,
       {1000, 0},
       kNoFlagMarginMs,
       Termination::IllegalMove,
       "White makes an illegal move: e2e5"},
      {"empty", "echo bestmove", true, {1000, 0}, kNoFlagMarginMs, Termination::IllegalMove,
       "White makes an illegal move: (none)"},
      {"crash", "exit 3", false, {1000, 0}, kNoFlagMarginMs, Termination::Crash, "Black engine crashed"},
      // Its flag falls long before its sleep ends, on any machine; a game that waited for
      // it would see it end, a crash.
      {"slow", "exec sleep 60", true, {200, 0}, 0, Termination::TimeForfeit, "White loses on time (no move in "},
  };
  for (const Case& c : cases) {
    // Read by the shell, not started as a program: a temporary folder mounted noexec
    // starts no script of its own.
    const EngineConfig fake{{"/bin/sh", scratch_.FakeEngine(c.Name, c.OnGo)}, {{"Hash", "1"}}};
    const GameRecord game = c.FakeIsWhite ? Play(fake, engine_, kStart, c.Control, 600, c.MarginMs)
                                          : Play(engine_, fake, kStart, c.Control, 600, c.MarginMs);
    EXPECT_EQ(game.How, c.How) << c.Name;
    EXPECT_TRUE(game.Reason.starts_with(c.Reason)) << c.Name << ": " << game.Reason;
    EXPECT_EQ(game.Result, c.FakeIsWhite ? "0-1" : "1-0") << c.Name;
    EXPECT_EQ(game.Offender, std::optional<bool>(c.FakeIsWhite)) << c.Name;
    // Black's fault comes after our engine's first move.
    EXPECT_EQ(game.SanMoves.size(), c.FakeIsWhite ? 0u : 1u) << c.Name;
  }
}

TEST_F(GameTest, AProgramThatIsNoEngineLosesAtTheStart) {
  // The shell prints one line and exits without "uciok", so the game is lost before any move is
  // played.
  const EngineConfig notUci{{"/bin/sh", "-c", "echo hello"}, {}};
  const GameRecord game = Play(engine_, notUci, kStart, {1000, 0});
  EXPECT_EQ(game.How, Termination::Crash);
  EXPECT_EQ(game.Result, "1-0");
  EXPECT_EQ(game.Reason, "Black engine did not start");
  EXPECT_TRUE(game.SanMoves.empty());
}

}  // namespace
