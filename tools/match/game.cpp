/*
 * Plays one game between two engine processes and records its moves, result and reason. The
 * position kept here is the referee: on each turn it is tested for an end by the rules, then the
 * side to move gets the start FEN plus all moves so far, and its answer must pass the clock and
 * the legality check before it is applied. Every ending inside the loop fills the record and
 * breaks out, so both engines are quit in one place.
 */
#include "tools/match/game.h"

#include <ctime>

#include "board/position.h"
#include "tools/common/game_rules.h"
#include "tools/match/game_clock.h"
#include "tools/match/san.h"
#include "tools/match/uci_move.h"

namespace {

const char* ColourName(bool colour) { return colour == WHITE ? "White" : "Black"; }

std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y.%m.%d", &local);
  return text;
}

void Finish(GameRecord& record, Termination how, const char* result, std::string reason) {
  record.How = how;
  record.Result = result;
  record.Reason = std::move(reason);
}

// A loss of the side to blame.
void Forfeit(GameRecord& record, bool loser, Termination how, std::string reason) {
  // The reason continues the colour's name: when Black is to blame, "engine crashed" becomes
  // "Black engine crashed" and the result is "1-0".
  Finish(record, how, loser == WHITE ? "0-1" : "1-0", std::string(ColourName(loser)) + " " + reason);
  record.Offender = loser;
}

// In a checkmate the side to move is the mated one, so the other side gets the win; any other
// outcome passed here is scored as a draw.
void FinishByRules(GameRecord& record, GameOutcome outcome, bool sideToMove) {
  if (outcome == GameOutcome::Checkmate)
    Finish(record, Termination::Normal, sideToMove == WHITE ? "0-1" : "1-0",
           std::string(ColourName(!sideToMove)) + " mates");
  else
    Finish(record, Termination::Normal, "1/2-1/2", std::string("Draw by ") + OutcomeName(outcome));
}

}  // namespace

const char* TerminationName(Termination termination) {
  switch (termination) {
    case Termination::Normal: return "normal";
    case Termination::Adjudication: return "adjudication";
    case Termination::TimeForfeit: return "time forfeit";
    case Termination::IllegalMove: return "illegal move";
    case Termination::Crash: return "crash";
    case Termination::Unterminated: break;
  }
  return "unterminated";
}

GameRecord PlayGame(const GameSetup& setup) {
  GameRecord record;
  record.Fen = setup.Fen;
  record.Date = TodayText();
  Position position;
  if (!position.InitialiseFromFen(std::string_view(setup.Fen))) {
    // The record keeps its defaults here, result "*" and Unterminated, and no engine has been
    // started yet.
    record.Reason = "Not a position: " + setup.Fen;
    return record;
  }
  // Both values are read before the loop applies moves, since they describe the start position.
  record.FirstMoveNumber = position.TurnCount;
  record.WhiteMovesFirst = position.CurrentTurn == WHITE;

  // Indexed by colour: [0] black, [1] white.
  const EngineConfig* configs[2] = {setup.Black, setup.White};
  UciEngine engines[2];
  GameClock clocks[2] = {GameClock(setup.Control, setup.TimeMarginMs), GameClock(setup.Control, setup.TimeMarginMs)};
  bool started[2];
  for (const bool colour : {WHITE, BLACK}) started[colour] = engines[colour].Start(*configs[colour]);
  // White is checked first, so when both engines fail White gets the blame.
  for (const bool colour : {WHITE, BLACK}) {
    if (!started[colour] || !engines[colour].Handshake(*configs[colour])) {
      Forfeit(record, colour, Termination::Crash, "engine did not start");
      // An engine that never started is no problem here, as quitting without a process does
      // nothing.
      for (UciEngine& engine : engines) engine.Quit();
      return record;
    }
  }

  const std::string startLine = "position fen " + setup.Fen;
  std::string movesText;  // " moves e2e4 e7e5 ...", empty before the first move
  std::string positionLine;
  std::string bestmove;
  std::string moveText;
  for (;;) {
    const bool side = position.CurrentTurn;
    // The rules come before the ply limit, so a mate on the last allowed ply still counts as a
    // win.
    const GameOutcome outcome = OutcomeByRules(position);
    if (outcome != GameOutcome::Ongoing) {
      FinishByRules(record, outcome, side);
      break;
    }
    // Counts the plies played in this game, whatever move number the FEN starts from.
    if (static_cast<int>(record.SanMoves.size()) >= setup.MaxPlies) {
      Finish(record, Termination::Adjudication, "1/2-1/2",
             "Draw by the ply limit (" + std::to_string(setup.MaxPlies) + ")");
      break;
    }
    const std::string increment = std::to_string(setup.Control.IncrementMs);
    const std::string goLine = "go wtime " + std::to_string(clocks[WHITE].ReportedMs()) + " btime " +
                               std::to_string(clocks[BLACK].ReportedMs()) + " winc " + increment + " binc " + increment;
    std::int64_t usedMs = 0;
    positionLine = startLine;
    positionLine += movesText;
    const UciEngine::Reply reply =
        engines[side].Think(positionLine, goLine, clocks[side].AllowanceMs(), bestmove, usedMs);
    // Taken before the move is charged, so both time-loss messages show what the side had when it
    // began to think.
    const std::string clockText = std::to_string(clocks[side].RemainingMs()) + " ms left";
    if (reply == UciEngine::Reply::Timeout) {
      Forfeit(record, side, Termination::TimeForfeit,
              "loses on time (no move in " + std::to_string(usedMs) + " ms, " + clockText + ")");
      break;
    }
    if (reply == UciEngine::Reply::Closed) {
      Forfeit(record, side, Termination::Crash, "engine crashed");
      break;
    }
    // With 100 ms left and a margin of 50, a move of 150 ms still passes and one of 151 loses; the
    // increment is added only after a pass.
    if (!clocks[side].Charge(usedMs)) {
      Forfeit(record, side, Termination::TimeForfeit,
              "loses on time (move took " + std::to_string(usedMs) + " ms, " + clockText + ")");
      break;
    }
    const std::optional<Move> move = FindUciMove(position, bestmove);
    if (!move) {
      Forfeit(record, side, Termination::IllegalMove,
              "makes an illegal move: " + (bestmove.empty() ? std::string("(none)") : bestmove));
      break;
    }
    // The move text needs the position before the move and the check mark the one after it, so the
    // two calls must stay on either side of ApplyMove.
    std::string san = SanWithoutCheck(position, *move);
    moveText.clear();
    move->Print(moveText);
    // The text form leaves the network's saved stack empty, so games of any length stay
    // within it.
    position.ApplyMove(std::string_view(moveText));
    san += CheckSuffix(position);
    record.SanMoves.push_back(std::move(san));
    movesText += movesText.empty() ? " moves " : " ";
    movesText += moveText;
  }
  for (UciEngine& engine : engines) engine.Quit();
  return record;
}
