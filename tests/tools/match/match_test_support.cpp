/*
 * Finds the built programs the match tests run and writes the shell scripts that pose as UCI
 * engines.
 */
#include "match_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/programs.h"

std::string MatchEnginePath() { return BuiltProgram(BREVAND_MATCH_ENGINE); }
std::string RunnerPath() { return BuiltProgram("brevand-match"); }

std::string ScratchDir::FakeEngine(const std::string& name, const std::string& onGo) const {
  const std::string path = folder_.File(name);
  // onGo is pasted into the go* branch, which also matches a go with clock arguments; commands
  // without a branch, such as position, are ignored. An exit in onGo ends the engine.
  std::ofstream(path) << "#!/bin/sh\n"
                         "while read -r line; do\n"
                         "  case \"$line\" in\n"
                         "    uci) echo \"id name Fake\"; echo uciok ;;\n"
                         "    isready) echo readyok ;;\n"
                         "    go*) "
                      << onGo
                      << " ;;\n"
                         "    quit) exit 0 ;;\n"
                         "  esac\n"
                         "done\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}
