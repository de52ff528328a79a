#include "uci/command_loop.h"

#include <string>
#include <vector>

#include "board/number_parse.h"
#include "board/output.h"
#include "board/perft.h"
#include "board/position.h"
#include "uci/bench.h"
#include "uci/search_commands.h"
#include "uci/version.h"
#include "uci/word_reader.h"

namespace {

constexpr std::int32_t kMaxPerftDepth = 100;

void UciCommand() {
  WriteLine(std::string("id name Brevand ") + std::string(version));
  WriteLine("id author Quorvin");
  WriteLine("option name Clear Hash type button");
  // The ranges of Hash and Threads repeat the clamp limits in search_commands.cpp, so the two
  // places must change together.
  WriteLine("option name Hash type spin default 2 min 2 max 262144");
  WriteLine("option name Threads type spin default 1 min 1 max 64");
  WriteLine("option name SyzygyPath type string default <empty>");
  WriteLine("uciok");
}

// Applies the remaining words as moves. A word that is no move text at all is passed
// over; a move text that names no legal move ends the list, since the moves after it
// would be played in a position the sender did not mean.
void ApplyMoves(Position& position, WordReader& words) {
  while (words.Next()) {
    if (!IsMoveText(words.Word())) continue;
    if (!position.ApplyMove(words.Word())) return;
  }
}

// The starting position is set up first, so a command with neither "fen" nor "startpos" leaves
// that position.
void PositionCommand(Position& position, WordReader& words) {
  position.Reset();
  position.StartingPosition();
  words.Next();
  if (words.Word() == "fen") {
    std::vector<std::string> fields;
    bool movesFollow = false;
    while (words.Next()) {
      if (words.Word() == "moves") {
        movesFollow = true;
        break;
      }
      fields.push_back(words.Word());
    }
    if (!position.InitialiseFromFen(fields)) WriteLine("BAD FEN");
    if (movesFollow) ApplyMoves(position, words);
  } else if (words.Word() == "startpos") {
    // With nothing after "startpos" the read fails and the word stays "startpos", so no moves are
    // applied.
    words.Next();
    if (words.Word() == "moves") ApplyMoves(position, words);
  }
}

void PerftCommand(Position& position, WordReader& words) {
  words.Next();
  std::int32_t depth = 0;
  // A depth outside 1 to kMaxPerftDepth gets no answer; the lower bound also keeps a negative
  // number from the unsigned cast below.
  if (!ParseLeadingInt(words.Word(), depth) || depth < 1 || depth > kMaxPerftDepth) return;
  PerftDivide(static_cast<unsigned>(depth), position);
}

}  // namespace

int RunCommandLoop(std::istream& input, Session& session) {
  std::string line;
  while (std::getline(input, line)) {
    WordReader words(line);
    words.Next();
    // A copy, since the next read overwrites the reader's word. A blank line gives the empty word
    // and is answered as unknown.
    const std::string command = words.Word();
    if (command == "uci") {
      UciCommand();
    } else if (command == "isready") {
      WriteLine("readyok");
    } else if (command == "ucinewgame") {
      UciNewGameCommand(session);
    } else if (command == "position") {
      // May change the position during a search: "go" returns only after the driver has signalled
      // that it holds its own copy.
      PositionCommand(session.position, words);
    } else if (command == "go") {
      GoCommand(session, words);
    } else if (command == "setoption") {
      SetOptionCommand(session, words);
    } else if (command == "perft") {
      PerftCommand(session.position, words);
    } else if (command == "stop") {
      StopCommand(session);
    } else if (command == "print") {
      session.position.Print();
    } else if (command == "quit") {
      break;
    } else if (command == "bench") {
      // The benchmark uses tTable too.
      StopAndWaitForSearches(session);
      Bench();
    } else {
      WriteLine("Unknown command");
    }
  }
  // Reached by "quit" and by the end of the input; it also releases an "infinite" search that is
  // waiting for "stop".
  StopAndWaitForSearches(session);
  return 0;
}
