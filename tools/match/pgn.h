#pragma once

#include <string>

#include "tools/match/game.h"

// The tags of a game record that the match decides.
struct PgnTags {
  std::string Event = "?";
  std::string Site = "?";
  std::string Round = "?";
  std::string White = "?";
  std::string Black = "?";
  std::string TimeControl = "-";
};

// One whole PGN record: the tag section (Event, Site, Date, Round, White, Black, Result,
// SetUp, FEN, TimeControl, Termination, PlyCount), a blank line, the movetext in lines of
// at most 80 characters (numbered from the start position's move number, "5... Nf6" when
// black moves first) with the reason as a closing comment and the result, and a blank line.
std::string FormatPgn(const GameRecord& game, const PgnTags& tags);

// A tag value with backslashes and double quotes escaped.
std::string PgnEscape(const std::string& value);
