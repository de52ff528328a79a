#pragma once

#include <string>

// The board's start-up tables and FromFen come from the board tests' helpers.
#include "board/board_tables.h"

// Our engine's binary in the build tree.
std::string EnginePath();
// The runner's binary in the build tree.
std::string RunnerPath();

// A scratch directory for one test, removed with the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return path_; }

  // Writes an executable shell script that answers the UCI handshake ("id name Fake",
  // "uciok", "readyok") and runs onGo (shell commands) for every "go".
  std::string FakeEngine(const std::string& name, const std::string& onGo) const;

 private:
  std::string path_;
};
