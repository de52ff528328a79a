/*
 * Runs fixed lines through WordReader and checks how its calls depend on each other: Next moves on
 * one word and tells whether there was one, Word gives the last word read, and Rest gives what is
 * still unread.
 */
#include "uci/word_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WordReader, SplitsAtEveryBlankKind) {
  // Neighbouring blanks count as one gap, and those at either end give no empty word.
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

TEST(WordReader, RestIsWhatFollowsTheWordsReadWithoutItsEndBlanks) {
  struct Case {
    const char* line;
    int reads;
    const char* rest;
  };
  // In the first case four reads take "setoption" to "value", which leaves the path with its inner
  // space.
  const Case cases[] = {
      {"setoption name SyzygyPath value C:\\Program Files\\syzygy", 4, "C:\\Program Files\\syzygy"},
      {"value \t /a  b;/c d \t\r", 1, "/a  b;/c d"},  // blanks inside stay as sent
      {" \t first  second ", 0, "first  second"},
      {"value", 1, ""},
      {"value \r", 1, ""},
      {"value", 2, ""},  // after a failed read
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    WordReader words(c.line);
    // The result of Next goes unchecked because the case with two reads of one word needs the
    // second to fail.
    for (int i = 0; i < c.reads; ++i) words.Next();
    EXPECT_EQ(words.Rest(), c.rest) << c.line << " after " << c.reads;
  }
  // Rest reads nothing: the next word is still there.
  WordReader words("value a b");
  words.Next();
  EXPECT_EQ(words.Rest(), "a b");
  ASSERT_TRUE(words.Next());
  EXPECT_EQ(words.Word(), "a");
}

}  // namespace
