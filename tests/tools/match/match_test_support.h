#pragma once

#include <string>

// The board's start-up tables and FromFen come from the tests' board set-up.
#include "support/engine/board_setup.h"
#include "support/temp_folder.h"

// The engine the matches play: our own, of the tools' level.
std::string MatchEnginePath();
// The runner's binary in the build tree.
std::string RunnerPath();

// A scratch directory for one test, removed with the object.
class ScratchDir {
 public:
  const std::string& Path() const { return folder_.path(); }

  // Writes an executable shell script that answers the UCI handshake ("id name Fake",
  // "uciok", "readyok") and runs onGo (shell commands) for every "go".
  std::string FakeEngine(const std::string& name, const std::string& onGo) const;

 private:
  TempFolder folder_{"brevand-match"};
};
