#include "uci/go_limits.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// The search stops 100 ms short of its maximum time. On a clock below a second that
// margin is not enough: the first iteration always completes, and the threads of a
// search may wait for a processor on a busy machine, so a move can cost far more than
// the search's own clock shows. There the maximum keeps back up to 100 ms more, which
// lets the clock settle near 200 ms instead of 100 ms in a fast game with an increment.
constexpr std::int64_t kSearchMarginMs = 100;
constexpr std::int64_t kTinyClockMs = 1000;
constexpr std::int64_t kTinyClockReserveMs = 100;

std::int64_t MaximumOfClock(std::int64_t t) {
  if (t >= kTinyClockMs) return t;
  return t - std::clamp(t - kSearchMarginMs, std::int64_t{0}, kTinyClockReserveMs);
}

std::int32_t ClampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp(value, kInt32Min, kInt32Max));
}

enum class NumberKind { Number, NotANumber, OutOfRange };

struct LeadingNumber {
  NumberKind kind = NumberKind::NotANumber;
  std::int32_t value = 0;   // 0 for no number, clamped when out of range
  std::size_t length = 0;   // characters taken from the word
};

LeadingNumber ReadLeadingNumber(std::string_view word) {
  std::size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  if (i == word.size() || word[i] < '0' || word[i] > '9') return {};
  // Any magnitude above 2^31 is out of range whatever the sign; saturating there keeps
  // the sum small however long the digit run is.
  constexpr std::int64_t kSaturated = kInt32Max + 2;
  std::int64_t magnitude = 0;
  for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i)
    magnitude = std::min(kSaturated, magnitude * 10 + (word[i] - '0'));
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < kInt32Min || value > kInt32Max)
    return {NumberKind::OutOfRange, ClampToInt32(value), i};
  return {NumberKind::Number, static_cast<std::int32_t>(value), i};
}

std::int32_t* LimitNamed(GoLimits& limits, std::string_view word) {
  if (word == "wtime") return &limits.wtime;
  if (word == "btime") return &limits.btime;
  if (word == "winc") return &limits.winc;
  if (word == "binc") return &limits.binc;
  if (word == "movetime") return &limits.movetime;
  if (word == "movestogo") return &limits.movestogo;
  if (word == "depth") return &limits.depth;
  return nullptr;
}

}  // namespace

GoLimits ReadGoLimits(WordReader& words) {
  GoLimits limits;
  // What a number leaves of its word is read as the next word ("100btime" is 100, then
  // "btime").
  std::string rest;
  const auto nextWord = [&](std::string& word) {
    if (!rest.empty()) {
      word.swap(rest);
      rest.clear();
      return true;
    }
    if (!words.Next()) return false;
    word = words.Word();
    return true;
  };

  std::string word;
  while (nextWord(word)) {
    if (word == "infinite") {
      limits.infinite = true;
      continue;
    }
    std::int32_t* limit = LimitNamed(limits, word);
    if (limit == nullptr) continue;
    if (!nextWord(word)) break;  // the limit keeps its value
    const LeadingNumber number = ReadLeadingNumber(word);
    *limit = number.value;
    if (limit == &limits.movetime) limits.infinite = false;
    if (number.kind != NumberKind::Number) break;
    rest.assign(word, number.length);
  }
  return limits;
}

SearchPlan ChooseSearch(const GoLimits& limits, bool whiteToMove) {
  SearchPlan plan;
  if (limits.depth != 0) {
    plan.kind = SearchKind::ToDepth;
    plan.depth = limits.depth;
    return plan;
  }
  if (limits.infinite) {
    plan.kind = SearchKind::Infinite;
    plan.maxTime = plan.allocatedTime = std::numeric_limits<std::int32_t>::max();
    return plan;
  }
  if (limits.movetime != 0) {
    plan.maxTime = plan.allocatedTime = limits.movetime;
    return plan;
  }
  const std::int64_t t = whiteToMove ? limits.wtime : limits.btime;
  const std::int64_t inc = whiteToMove ? limits.winc : limits.binc;
  plan.maxTime = static_cast<std::int32_t>(MaximumOfClock(t));
  if (limits.movestogo != 0) {
    // movestogo -1 would divide by zero; it gets the share of a single move.
    const std::int64_t movesLeft = std::int64_t{limits.movestogo} + 1;
    plan.allocatedTime = ClampToInt32(t / (movesLeft == 0 ? 1 : movesLeft) * 3 / 2);
  } else if (inc != 0) {
    plan.allocatedTime = ClampToInt32(t / 16 + inc);
  } else {
    plan.allocatedTime = ClampToInt32(t / 20);
  }
  return plan;
}
