/*
 * Writes one finished game as PGN text. FormatPgn appends the tags, then collects the movetext as
 * tokens that must not be split, and AppendWrapped joins those into lines.
 */
#include "tools/match/pgn.h"

#include <vector>

namespace {

constexpr std::size_t kLineLength = 80;

void AppendTag(std::string& text, const char* name, const std::string& value) {
  text += '[';
  text += name;
  text += " \"";
  text += PgnEscape(value);
  text += "\"]\n";
}

// Movetext tokens joined by spaces, broken into lines of at most kLineLength characters
// (a longer token stands alone).
void AppendWrapped(std::string& text, const std::vector<std::string>& tokens) {
  std::size_t lineLength = 0;
  for (const std::string& token : tokens) {
    // The 1 is the joining space: on a line of 75 characters a token of 4 makes exactly 80 and
    // stays, while one of 5 starts a new line.
    if (lineLength > 0 && lineLength + 1 + token.size() > kLineLength) {
      text += '\n';
      lineLength = 0;
    }
    if (lineLength > 0) {
      text += ' ';
      ++lineLength;
    }
    text += token;
    lineLength += token.size();
  }
  text += '\n';
}

}  // namespace

std::string PgnEscape(const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string FormatPgn(const GameRecord& game, const PgnTags& tags) {
  std::string text;
  AppendTag(text, "Event", tags.Event);
  AppendTag(text, "Site", tags.Site);
  AppendTag(text, "Date", game.Date);
  AppendTag(text, "Round", tags.Round);
  AppendTag(text, "White", tags.White);
  AppendTag(text, "Black", tags.Black);
  AppendTag(text, "Result", game.Result);
  AppendTag(text, "SetUp", "1");
  AppendTag(text, "FEN", game.Fen);
  AppendTag(text, "TimeControl", tags.TimeControl);
  AppendTag(text, "Termination", TerminationName(game.How));
  AppendTag(text, "PlyCount", std::to_string(game.SanMoves.size()));
  text += '\n';

  std::vector<std::string> tokens;
  std::int64_t number = game.FirstMoveNumber;
  bool white = game.WhiteMovesFirst;
  for (std::size_t ply = 0; ply < game.SanMoves.size(); ++ply) {
    // A move number stays on the line of its move.
    if (white)
      tokens.push_back(std::to_string(number) + ". " + game.SanMoves[ply]);
    else if (ply == 0)
      tokens.push_back(std::to_string(number) + "... " + game.SanMoves[ply]);
    else
      tokens.push_back(game.SanMoves[ply]);
    // The number rises after black's move, whoever began: a game that starts with black at 5 reads
    // "5... Nf6", then "6. Nc3".
    if (!white) ++number;
    white = !white;
  }
  if (!game.Reason.empty()) {
    // A closing brace would end the comment early.
    std::string comment = "{" + game.Reason + "}";
    // The bounds leave out the first and last characters, which are the comment's own braces.
    for (std::size_t i = 1; i + 1 < comment.size(); ++i)
      if (comment[i] == '}') comment[i] = ')';
    // The whole comment is one token, so a reason longer than a line is not broken.
    tokens.push_back(std::move(comment));
  }
  tokens.push_back(game.Result);
  AppendWrapped(text, tokens);
  text += '\n';
  return text;
}
