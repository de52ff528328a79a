/*
 * Checks how WordReader splits text into words and what Word() holds once Next() has returned
 * false.
 */
#include "uci/word_reader.h"

#include <gtest/gtest.h>

namespace {

TEST(WordReader, SplitsAtEveryBlankKind) {
  // Runs such as "\f " and the blanks at both ends must not produce empty words.
  WordReader words(" \tposition\vstartpos\f moves\re2e4\n");
  std::vector<std::string> read;
  while (words.Next()) read.push_back(words.Word());
  EXPECT_EQ(read, (std::vector<std::string>{"position", "startpos", "moves", "e2e4"}));
}

TEST(WordReader, AFailedReadKeepsTheLastWordAndStaysFailed) {
  WordReader empty("   ");
  EXPECT_FALSE(empty.Next());
  EXPECT_EQ(empty.Word(), "");

  WordReader words("perft");
  ASSERT_TRUE(words.Next());
  EXPECT_FALSE(words.Next());
  EXPECT_EQ(words.Word(), "perft");
  EXPECT_FALSE(words.Next());
  EXPECT_EQ(words.Word(), "perft");
}

}  // namespace
