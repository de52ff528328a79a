#include "tools/datagen/self_play.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "board/attacks.h"
#include "board/move_generation.h"
#include "board/move_list.h"
#include "board/mt19937_64.h"
#include "search/score.h"
#include "search/search_control.h"
#include "search/search_data.h"
#include "search/search_threads.h"
#include "search/thread_shared_data.h"
#include "search/transposition_table.h"
#include "tools/common/fen_text.h"
#include "tools/datagen/quiet_filter.h"

namespace {

constexpr std::int32_t kNoTimeLimit = std::numeric_limits<std::int32_t>::max();

struct SearchOutcome {
  Move move;
  std::int32_t score = 0;  // side to move's view
  std::uint64_t nodes = 0;
};

// A search's state as a fresh one has it, but for the evaluation cache: its entries are exact evaluations of
// their keys, so keeping them changes no result, and building a new megabyte for every move costs the workers
// memory bandwidth they share.
void PrepareSearchData(SearchData& locals) {
  for (std::vector<Move>& row : locals.pvTable) row.clear();
  std::fill(locals.killers.begin(), locals.killers.end(), Killer{});
  std::memset(locals.history, 0, sizeof locals.history);
}

// One fixed-depth search on a private copy, as "go depth" does but keeping the table.
SearchOutcome SearchMove(const Position& position, Position& copy, SearchData& locals, std::int32_t depth) {
  copy = position;
  SearchControl control;
  ThreadSharedData sharedData(1, true, control);
  PrepareSearchData(locals);
  SearchPosition(copy, sharedData, 0, kNoTimeLimit, kNoTimeLimit, depth, locals);
  return {sharedData.GetBestMove(), sharedData.GetAspirationScore(), copy.NodeCount - position.NodeCount};
}

// A uniform index below count (count > 0).
std::size_t RandomIndex(MT19937_64& random, std::size_t count) {
  const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % count;
  std::uint64_t value = random.genrand64_int64();
  while (value >= limit) value = random.genrand64_int64();
  return static_cast<std::size_t>(value % count);
}

bool MakeMove(Position& position, Move move) {
  std::string text;
  move.Print(text);
  // The text form leaves the network's saved stack empty, so games may run past its 100 moves.
  return position.ApplyMove(std::string_view(text));
}

GameResult ResultByRules(GameOutcome outcome, const Position& position) {
  if (outcome != GameOutcome::Checkmate) return GameResult::Draw;
  return position.CurrentTurn == WHITE ? GameResult::BlackWin : GameResult::WhiteWin;
}

}  // namespace

GameRecord PlayGame(const std::string& openingFen, std::uint64_t gameIndex, const SelfPlaySettings& settings) {
  GameRecord record;
  const auto position = std::make_unique<Position>();
  const auto copy = std::make_unique<Position>();
  const auto locals = std::make_unique<SearchData>();  // one per game: nothing carries over to the next game
  if (!position->InitialiseFromFen(std::string_view(openingFen))) {
    record.end = GameEnd::Broken;
    return record;
  }
  // The engine's move counter counts plies from the FEN's full-move number.
  const std::int32_t startFullMove = position->TurnCount;
  const int blackStarts = position->CurrentTurn == BLACK ? 1 : 0;
  auto fullMoveNumber = [&] { return startFullMove + (record.plies + blackStarts) / 2; };

  tTable.ResetTable();
  MT19937_64 random;
  const std::uint64_t seedKey[2] = {settings.seed, gameIndex};
  random.init_by_array64(seedKey, 2);

  struct Sample {
    std::string fen;
    std::int32_t whiteScore;
  };
  std::vector<Sample> samples;
  int whiteWinning = 0;  // consecutive plies with white's score at or above kWinScore
  int blackWinning = 0;
  MoveList moves;

  while (true) {
    const GameOutcome outcome = OutcomeByRules(*position);
    if (outcome != GameOutcome::Ongoing) {
      record.end = GameEnd::Rules;
      record.outcome = outcome;
      record.result = ResultByRules(outcome, *position);
      break;
    }
    if (record.plies >= kMaxGamePlies) {
      record.end = GameEnd::PlyLimit;
      record.result = GameResult::Draw;
      break;
    }

    if (record.plies < settings.randomPlies) {
      moves.clear();
      LegalMoves(*position, moves);
      if (!MakeMove(*position, moves[RandomIndex(random, moves.size())])) {
        record.end = GameEnd::Broken;
        return record;
      }
      ++record.plies;
      continue;
    }

    const SearchOutcome searched = SearchMove(*position, *copy, *locals, settings.depth);
    ++record.searches;
    record.nodes += searched.nodes;
    const std::int32_t whiteScore = position->CurrentTurn == WHITE ? searched.score : -searched.score;
    const bool randomPly = record.plies < settings.randomPlies;  // never so here: those moves are not searched
    if (IsQuietSample({IsInCheck(*position), searched.move, whiteScore, randomPly}))
      samples.push_back({FenText(*position, fullMoveNumber()), whiteScore});

    whiteWinning = whiteScore >= kWinScore ? whiteWinning + 1 : 0;
    blackWinning = whiteScore <= -kWinScore ? blackWinning + 1 : 0;
    if (whiteWinning >= kWinPlies || blackWinning >= kWinPlies) {
      record.end = GameEnd::WinAdjudicated;
      record.result = whiteWinning >= kWinPlies ? GameResult::WhiteWin : GameResult::BlackWin;
      break;
    }

    if (!MakeMove(*position, searched.move)) {
      record.end = GameEnd::Broken;
      return record;
    }
    ++record.plies;
  }

  record.lines.reserve(samples.size());
  for (Sample& sample : samples) record.lines.push_back({std::move(sample.fen), sample.whiteScore, record.result});
  return record;
}
