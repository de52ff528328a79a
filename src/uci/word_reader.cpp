/*
 * Finds words by moving a position through a line that the reader only views, so the line's text
 * must outlive the reader.
 */
#include "uci/word_reader.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
}  // namespace

bool WordReader::Next() {
  if (failed_) return false;
  while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
  if (pos_ == line_.size()) {
    failed_ = true;
    return false;
  }
  const std::size_t start = pos_;
  while (pos_ < line_.size() && !IsBlank(line_[pos_])) ++pos_;
  word_.assign(line_.substr(start, pos_ - start));
  return true;
}
