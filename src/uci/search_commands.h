#pragma once

#include "uci/session.h"
#include "uci/word_reader.h"

// The commands that start, stop and configure searches. The reader stands after the
// command word.
void UciNewGameCommand(Session& session);
void GoCommand(Session& session, WordReader& words);
void SetOptionCommand(Session& session, WordReader& words);
// Stops every running search, each of which writes its "bestmove"; a search under
// "infinite" that has ended by itself writes its held "bestmove" now.
void StopCommand(Session& session);

// Stops as "stop" does and waits until every search thread that "go" started has ended
// (each writes its "bestmove" first). Before a "go" starts its search, before "Hash",
// "SyzygyPath" and "bench" change what searches use, and at the end of the program.
void StopAndWaitForSearches(Session& session);
