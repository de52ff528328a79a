/*
 * Talks UCI to one engine process. Start comes first, then Handshake, then Think for each move.
 * The waiting calls read line by line until the expected first word, a deadline or the end of
 * output, and skip lines they do not need.
 */
#include "tools/match/uci_engine.h"

namespace {

// The first word of a line and the rest after the white space behind it.
std::string_view FirstWord(std::string_view line, std::string_view* rest = nullptr) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    if (rest != nullptr) *rest = {};
    return {};
  }
  line.remove_prefix(start);
  const std::size_t end = line.find_first_of(" \t");
  const std::string_view word = line.substr(0, end);
  if (rest != nullptr) {
    const std::size_t next =
        end == std::string_view::npos ? std::string_view::npos : line.find_first_not_of(" \t", end);
    *rest = next == std::string_view::npos ? std::string_view{} : line.substr(next);
  }
  return word;
}

}  // namespace

bool UciEngine::Start(const EngineConfig& config) {
  idName_.clear();
  return process_.Start(config.Argv) && process_.Send("uci");
}

bool UciEngine::WaitFor(std::string_view word, EngineProcess::Clock::time_point deadline) {
  std::string line;
  // The deadline is one fixed moment for all lines, so an engine that keeps printing other lines
  // cannot stretch the wait.
  while (process_.ReadLine(line, deadline) == EngineProcess::ReadStatus::Line) {
    std::string_view rest;
    const std::string_view first = FirstWord(line, &rest);
    if (first == word) return true;
    if (first == "id") {
      std::string_view value;
      // The name is everything after the word "name", inner spaces included: "id name Foo 2" gives
      // "Foo 2".
      if (FirstWord(rest, &value) == "name") {
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        idName_ = value;
      }
    }
  }
  return false;
}

bool UciEngine::Handshake(const EngineConfig& config) {
  using Clock = EngineProcess::Clock;
  // Each of the three waits gets a fresh deadline, so a slow handshake may take about 30 seconds
  // in all.
  if (!WaitFor("uciok", Clock::now() + kHandshakeTimeout)) return false;
  for (const auto& [name, value] : config.Options)
    if (!process_.Send("setoption name " + name + " value " + value)) return false;
  if (!process_.Send("isready") || !WaitFor("readyok", Clock::now() + kHandshakeTimeout)) return false;
  return process_.Send("ucinewgame") && process_.Send("isready") &&
         WaitFor("readyok", Clock::now() + kHandshakeTimeout);
}

UciEngine::Reply UciEngine::Think(std::string_view positionLine, std::string_view goLine, std::int64_t allowanceMs,
                                  std::string& move, std::int64_t& usedMs) {
  using Clock = EngineProcess::Clock;
  move.clear();
  usedMs = 0;
  if (!process_.Send(positionLine)) return Reply::Closed;
  // Taken after the position line is sent, so that sending it is not charged to the engine.
  const Clock::time_point sent = Clock::now();
  if (!process_.Send(goLine)) return Reply::Closed;
  // One millisecond past the allowance: a move that takes exactly the allowance still counts.
  const Clock::time_point deadline = sent + std::chrono::milliseconds(allowanceMs < 0 ? 0 : allowanceMs + 1);
  std::string line;
  for (;;) {
    const EngineProcess::ReadStatus status = process_.ReadLine(line, deadline);
    const Clock::time_point now = Clock::now();
    // Cut to whole milliseconds: with an allowance of 500, a move after 500.9 ms comes before the
    // deadline of 501 and counts as 500.
    usedMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - sent).count();
    if (status == EngineProcess::ReadStatus::Timeout) {
      process_.Kill();
      return Reply::Timeout;
    }
    if (status == EngineProcess::ReadStatus::Closed) return Reply::Closed;
    std::string_view rest;
    // A "bestmove" without a word after it still returns Move, with move empty, so the caller has
    // to check the text.
    if (FirstWord(line, &rest) == "bestmove") {
      move = FirstWord(rest);
      return Reply::Move;
    }
  }
}
