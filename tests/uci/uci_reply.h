#pragma once

#include <string>
#include <vector>

#include "uci/version.h"

// The engine's whole answer to "uci", line by line.
inline std::vector<std::string> UciReplyLines() {
  return {"id name Brevand " + std::string(version),
          "id author Quorvin",
          "option name Clear Hash type button",
          "option name Hash type spin default 2 min 2 max 262144",
          "option name Threads type spin default 1 min 1 max 64",
          "option name SyzygyPath type string default <empty>",
          "uciok"};
}

// The same answer as the engine writes it, every line ended by "\n".
inline std::string UciReply() {
  std::string text;
  for (const std::string& line : UciReplyLines()) text += line + "\n";
  return text;
}
