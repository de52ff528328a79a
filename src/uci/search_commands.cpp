#include "uci/search_commands.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "board/number_parse.h"
#include "board/output.h"
#include "search/search_threads.h"
#include "search/transposition_table.h"
#include "tablebase/tablebase.h"
#include "uci/go_limits.h"

namespace {

constexpr std::int32_t kMinHashMb = 2;
constexpr std::int32_t kMaxHashMb = 262144;
constexpr std::int32_t kMinThreads = 1;
constexpr std::int32_t kMaxThreads = 64;
constexpr std::int32_t kMaxSearchDepth = 100;
// The longest a search on the loop's thread may take, whatever its "go" asks: a second
// gives a sound move and keeps "isready" and "stop" waiting no longer than GUIs bear.
constexpr std::int32_t kSearchHereMs = 1000;

// The word after the next one: the value after "value", or the name after "name". A
// missing word leaves the one before it in its place.
std::string SecondWord(WordReader& words) {
  words.Next();
  words.Next();
  return words.Word();
}

// The search of a plan, as a driver that runs it on whatever thread is given to it, for
// at most timeLimit milliseconds (and within the plan's own times).
SearchThread::Driver SearchDriver(const Position& position, const SearchPlan& plan, std::uint32_t threads,
                                  std::int32_t timeLimit = kNoTimeLimit) {
  return [&position, plan, threads, timeLimit](SearchControl& control) {
    if (plan.kind == SearchKind::ToDepth)
      DepthSearch(position, plan.depth, control, timeLimit);
    else
      MultithreadedSearch(position, std::min(plan.maxTime, timeLimit), std::min(plan.allocatedTime, timeLimit),
                          threads, kMaxSearchDepth, control);
  };
}

}  // namespace

void UciNewGameCommand(Session& session) {
  session.position.StartingPosition();
  tTable.ResetTable();
}

void GoCommand(Session& session, WordReader& words) {
  const SearchPlan plan = ChooseSearch(ReadGoLimits(words), session.position.CurrentTurn);
  const bool holdBestMove = plan.kind == SearchKind::Infinite;
  const std::uint32_t threads = static_cast<std::uint32_t>(session.Threads);
  // A search still running, or holding its answer, ends first: its "bestmove" comes
  // before the new search starts, so that answers come in the order of their "go"s.
  // The driver reads the position only until its start signal, and Start returns only
  // after that signal: the loop changes nothing meanwhile.
  if (session.search.Start(holdBestMove, SearchDriver(session.position, plan, threads))) return;
  WriteLine("info string Could not start a search thread");
  // Every "go" still answers, from a search here on the loop's thread with the limits of
  // its "go". This loop cannot read "stop" meanwhile, so every search here is bounded in
  // time, a depth or a long clock as much as "infinite", which then holds its answer as on
  // a thread of its own.
  session.search.RunHere(holdBestMove, SearchDriver(session.position, plan, threads, kSearchHereMs));
}

void SetOptionCommand(Session& session, WordReader& words) {
  const std::string name = SecondWord(words);
  if (name == "Clear") {
    words.Next();
    if (words.Word() == "Hash") tTable.ResetTable();
  } else if (name == "Hash") {
    // Parsed before anything is stopped: a bad value leaves a running search alone.
    std::int32_t megabytes = 0;
    if (!ParseLeadingInt(SecondWord(words), megabytes)) return;
    megabytes = std::clamp(megabytes, kMinHashMb, kMaxHashMb);
    StopAndWaitForSearches(session);
    tTable.SetSize(static_cast<std::uint64_t>(megabytes));
  } else if (name == "Threads") {
    std::int32_t threads = 0;
    if (!ParseLeadingInt(SecondWord(words), threads)) return;
    session.Threads = std::clamp(threads, kMinThreads, kMaxThreads);
  } else if (name == "SyzygyPath") {
    // GUIs send folders as they are, blanks and all (C:\Program Files\syzygy): the
    // value is the rest of the line after the place of "value".
    words.Next();
    const std::string paths = words.Rest();
    StopAndWaitForSearches(session);
    tb_init(paths);
  }
}

void StopCommand(Session& session) { session.search.Stop(); }

void StopAndWaitForSearches(Session& session) { session.search.StopAndWait(); }
