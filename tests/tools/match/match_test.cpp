/*
 * Feeds finished games into a MatchTally and checks the counts, the final report and the progress
 * line. Each game is given with a flag that says whether engine1 had White, and the tally turns
 * results and offenders from colours into engines.
 */
#include "tools/match/match.h"

#include <gtest/gtest.h>

#include "board/board_types.h"

namespace {

GameRecord Game(const char* result, Termination how, std::optional<bool> offender) {
  GameRecord game;
  game.Result = result;
  game.How = how;
  game.Offender = offender;
  return game;
}

TEST(MatchTally, CountsFromEngine1sSideWhicheverColourItHas) {
  MatchTally tally{{"A", "B"}, 6, {}, {}};
  tally.Add(Game("1-0", Termination::Normal, {}), true);           // A white wins
  tally.Add(Game("1-0", Termination::Normal, {}), false);          // A black loses
  // With A as Black, "0-1" is a win for A, and the white offender is B, so the time loss goes to
  // Faults[1].
  tally.Add(Game("0-1", Termination::TimeForfeit, WHITE), false);  // B white flags
  tally.Add(Game("1/2-1/2", Termination::Adjudication, {}), true);
  tally.Add(Game("1-0", Termination::IllegalMove, BLACK), true);  // B black errs
  tally.Add(Game("0-1", Termination::Crash, WHITE), true);        // A white crashes
  EXPECT_EQ(tally.Score.Wins, 3);
  EXPECT_EQ(tally.Score.Draws, 1);
  EXPECT_EQ(tally.Score.Losses, 2);
  EXPECT_EQ(tally.Faults[0].Crashes, 1);
  EXPECT_EQ(tally.Faults[0].TimeLosses + tally.Faults[0].IllegalMoves, 0);
  EXPECT_EQ(tally.Faults[1].TimeLosses, 1);
  EXPECT_EQ(tally.Faults[1].IllegalMoves, 1);
  EXPECT_EQ(tally.Faults[1].Crashes, 0);

  const std::string report = FinalReport(tally);
  // Three wins and one draw are 3.5 of 6 points, 58.3%. This line puts draws second, while the
  // "Score of" line below puts them last.
  EXPECT_NE(report.find("A W/D/L: 3/1/2, score 58.3%"), std::string::npos) << report;
  EXPECT_NE(report.find("engine2 B: time losses 1, illegal moves 1, crashes 0"), std::string::npos) << report;
  EXPECT_NE(report.find("\nScore of A vs B: 3 - 2 - 1 [0.583] 6 Elo +58.5 ["), std::string::npos) << report;

  const std::string progress = ProgressLine(6, Game("0-1", Termination::Crash, WHITE), "A", "B", tally);
  // The fixed beginning is exactly 33 characters long, up to and including the space after the
  // bar.
  EXPECT_EQ(progress.substr(0, 33), "Game 6 of 6: A - B 0-1 (crash) | ");
  EXPECT_NE(progress.find("A: W/D/L 3/1/2"), std::string::npos) << progress;
}

}  // namespace
