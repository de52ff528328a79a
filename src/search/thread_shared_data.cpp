/*
 * Merges the workers' results and stop votes under one mutex and formats the lines sent as output.
 * A depth is accepted at most once, from whichever worker reports it first.
 */
#include "search/thread_shared_data.h"

#include <algorithm>
#include <string>

#include "board/output.h"
#include "search/score.h"
#include "search/transposition_table.h"

ThreadSharedData::ThreadSharedData(std::uint32_t threadCount, bool noOutput_, SearchControl& control_)
    : noOutput(noOutput_), stopVotes(threadCount, false), control(control_) {}

std::int32_t ThreadSharedData::GetAspirationScore() {
  const std::lock_guard<std::mutex> lock(mutex);
  return bestScore;
}

Move ThreadSharedData::GetBestMove() {
  const std::lock_guard<std::mutex> lock(mutex);
  return bestMove;
}

void ThreadSharedData::ReportWantsToStop(std::uint32_t threadID) {
  const std::lock_guard<std::mutex> lock(mutex);
  // A vote is never withdrawn, and voting again changes nothing.
  if (threadID < stopVotes.size()) stopVotes[threadID] = true;
  if (std::all_of(stopVotes.begin(), stopVotes.end(), [](bool vote) { return vote; }))
    control.ClearKeepSearching();
}

void ThreadSharedData::ReportResult(std::uint32_t depth, std::int64_t timeMs, std::int32_t score, std::int32_t alpha,
                                    std::int32_t beta, const Position& position, Move move,
                                    const SearchData& locals) {
  const std::lock_guard<std::mutex> lock(mutex);
  // Tested under the lock: if two workers finish depth 8 together, the second finds 8 already
  // completed and is dropped.
  if (!(alpha < score && score < beta) || depth <= depthCompleted.load()) return;
  if (!noOutput) {
    std::vector<Move> pv = locals.pvTable[0];
    if (pv.empty()) pv.push_back(move);
    WriteLine(SearchInfoLine(depth, timeMs, score, nodes.load(), tTable.GetCapacity(position.TurnCount),
                             tbHits.load(), pv));
  }
  // ThreadAbort can see the new depth before the score is written, but GetAspirationScore then
  // waits for the lock and so reads the matching or a later score.
  depthCompleted = depth;
  bestScore = score;
  bestMove = move;
}

std::string SearchInfoLine(std::uint32_t depth, std::int64_t timeMs, std::int32_t score, std::uint64_t nodes,
                           int hashfull, std::uint64_t tbHits, const std::vector<Move>& pv) {
  std::string line = "info depth " + std::to_string(depth) + " seldepth " + std::to_string(pv.size());
  if (IsMateScore(score)) {
    const std::int32_t size = score < 0 ? -score : score;
    // Turns plies into full moves, negative for the side being mated: MATE - 3 gives 4 / 2 = 2,
    // and -(MATE - 4) gives -5 / 2 = -2.
    line += " score mate " + std::to_string(score > 0 ? (MATE + 1 - size) / 2 : (size - MATE - 1) / 2);
  } else {
    line += " score cp " + std::to_string(score);
  }
  // At least 1, as it divides the node count below; the line still prints timeMs itself.
  const std::uint64_t ms = static_cast<std::uint64_t>(std::max<std::int64_t>(1, timeMs));
  line += " time " + std::to_string(timeMs) + " nodes " + std::to_string(nodes) + " nps " +
          std::to_string(nodes / ms * 1000) + " hashfull " + std::to_string(hashfull) + " tbhits " +
          std::to_string(tbHits) + " pv ";
  for (const Move& m : pv) {
    m.Print(line);
    line += ' ';
  }
  return line;
}

void PrintBestMove(Move move) {
  std::string line = "bestmove ";
  move.Print(line);
  WriteLine(line);
}
