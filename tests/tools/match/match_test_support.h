#pragma once

#include <string>
#include <string_view>

#include "board/position.h"

// The board's start-up tables are filled once for the whole run by a global test
// environment (match_test_support.cpp).

Position FromFen(std::string_view fen);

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
