/*
 * Locates the built programs and provides the scratch directory and scripted engines that the
 * match tests use.
 */
#include "match_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

std::string EnginePath() { return std::string(BREVAND_BIN_DIR) + "/" + BREVAND_MATCH_ENGINE; }
std::string RunnerPath() { return std::string(BREVAND_BIN_DIR) + "/brevand-match"; }

ScratchDir::ScratchDir() {
  // mkdtemp replaces the X's in place, so it needs a writable string. On failure path_ stays
  // empty, the test is marked failed and the destructor removes nothing.
  std::string pattern = (std::filesystem::temp_directory_path() / "brevand-match-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  EXPECT_FALSE(path_.empty());
}

ScratchDir::~ScratchDir() {
  // The overload with an error code reports failure without a filesystem exception, which must not
  // leave a destructor.
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::FakeEngine(const std::string& name, const std::string& onGo) const {
  const std::string path = path_ + "/" + name;
  // The stream is a temporary, so the script is flushed and closed before it is made executable
  // and run.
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
