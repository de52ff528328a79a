#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Reads the blank-separated words of one command line. A read that finds no further word
// fails and keeps the previous word (the empty word before the first); once a read has
// failed, every later one fails too.
class WordReader {
 public:
  explicit WordReader(std::string_view line) : line_(line) {}

  bool Next();
  const std::string& Word() const { return word_; }
  // What follows the words read so far, blanks at both ends left out; empty once nothing
  // is left. For values that may hold blanks, such as folder names. Reads nothing.
  std::string Rest() const;

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
  bool failed_ = false;
  std::string word_;
};
