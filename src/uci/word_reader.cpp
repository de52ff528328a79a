/*
 * Cuts words from a line by moving one position forward past blanks; Rest looks ahead from that
 * position without moving it.
 */
#include "uci/word_reader.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
}  // namespace

bool WordReader::Next() {
  if (failed_) return false;
  while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
  if (pos_ == line_.size()) {
    // Setting the flag leaves word_ untouched, so Word still returns the last word found.
    failed_ = true;
    return false;
  }
  const std::size_t start = pos_;
  while (pos_ < line_.size() && !IsBlank(line_[pos_])) ++pos_;
  word_.assign(line_.substr(start, pos_ - start));
  return true;
}

std::string WordReader::Rest() const {
  std::size_t start = pos_;
  std::size_t end = line_.size();
  while (start < end && IsBlank(line_[start])) ++start;
  while (end > start && IsBlank(line_[end - 1])) --end;
  return std::string(line_.substr(start, end - start));
}
