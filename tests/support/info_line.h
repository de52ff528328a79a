#pragma once

#include <string>
#include <string_view>
#include <vector>

// Reading the engine's text output.

// The lines of a text, without their line feeds.
std::vector<std::string> SplitLines(const std::string& text);

// The blank-separated words of a line.
std::vector<std::string> Words(const std::string& line);

// The word after `key` in a line such as "info depth 5 score cp 20 ...", or "" when
// the key is absent.
std::string InfoField(const std::string& line, std::string_view key);
