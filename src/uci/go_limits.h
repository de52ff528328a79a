#pragma once

#include <cstdint>

#include "uci/word_reader.h"

// The limits of one "go" command, all 0 unless the command names them.
struct GoLimits {
  std::int32_t wtime = 0;
  std::int32_t btime = 0;
  std::int32_t winc = 0;
  std::int32_t binc = 0;
  std::int32_t movetime = 0;
  std::int32_t movestogo = 0;
  std::int32_t depth = 0;
  // "infinite" came after any "movetime": of the two, the later one counts.
  bool infinite = false;

  bool operator==(const GoLimits&) const = default;
};

// Reads the words after "go". A number is read like a stream reads an int: an optional
// sign and digits at the start of the word, the rest of the word counting as the next
// word. A word that starts no number sets its limit to 0 and ends the reading; so does a
// number beyond the int32 range, clamped to it. Words that name no limit are skipped.
GoLimits ReadGoLimits(WordReader& words);

// How a "go" searches: to a depth without a time limit; with a maximum and an
// allocated time in milliseconds; or under "infinite", without a time limit and
// with its "bestmove" held back until "stop", even when it has ended sooner.
enum class SearchKind { ToDepth, Timed, Infinite };

struct SearchPlan {
  SearchKind kind = SearchKind::Timed;
  std::int32_t depth = 0;
  std::int32_t maxTime = 0;
  std::int32_t allocatedTime = 0;
};

// The first row that applies: depth, infinite or movetime, movestogo, increment, plain clock. The
// formulas are worked in 64 bits and the result brought back into the int32 range, so
// that no clock value can overflow or divide by zero. The clock rows take the clock as
// the maximum time, less a reserve of up to 100 ms when the clock is below a second
// (t - 100 from 200 ms to 999 ms, 100 between 100 and 200 ms, t itself up to 100 ms).
SearchPlan ChooseSearch(const GoLimits& limits, bool whiteToMove);
