#pragma once

#include <cstdint>

#include "tools/match/time_control.h"

// One side's clock in a game, in milliseconds. A move costs the time from "go" to
// "bestmove"; the increment comes after the move is charged. A grace margin lets a
// side run slightly below zero before its flag falls.
class GameClock {
 public:
  GameClock(const TimeControl& control, std::int64_t marginMs)
      : remainingMs_(control.BaseMs), incrementMs_(control.IncrementMs), marginMs_(marginMs) {}

  std::int64_t RemainingMs() const { return remainingMs_; }
  std::int64_t IncrementMs() const { return incrementMs_; }

  // The time to tell the engine: never below 1, so that no engine reads "no clock".
  std::int64_t ReportedMs() const { return remainingMs_ > 1 ? remainingMs_ : 1; }

  // How long the side may think on this move before its flag falls: a move that takes
  // longer than this loses.
  std::int64_t AllowanceMs() const { return remainingMs_ + marginMs_; }

  // Charges a move that took usedMs. False when the flag fell (the remaining time went
  // below minus the margin); the clock then keeps the overdrawn time.
  bool Charge(std::int64_t usedMs) {
    remainingMs_ -= usedMs;
    if (remainingMs_ < -marginMs_) return false;
    remainingMs_ += incrementMs_;
    return true;
  }

 private:
  std::int64_t remainingMs_;
  std::int64_t incrementMs_;
  std::int64_t marginMs_;
};
