#pragma once

#include "uci/session.h"
#include "uci/word_reader.h"

// The commands that start, stop and configure searches. The reader stands after the
// command word.
void UciNewGameCommand(Session& session);
// Starts the search on a thread of its own. When none can be had, it says so in an
// "info string" line and searches on the calling thread instead, so that the "go" still
// gets its "bestmove"; every search there then ends within a second, and "infinite"
// holds its answer.
void GoCommand(Session& session, WordReader& words);
void SetOptionCommand(Session& session, WordReader& words);
// Stops the running search, which writes its "bestmove"; a search under "infinite" that
// has ended by itself writes its held "bestmove" now.
void StopCommand(Session& session);

// Stops as "stop" does and waits until the search thread that "go" started has ended
// (the search writes its "bestmove" first). Before "Hash", "SyzygyPath" and "bench"
// change what searches use, and at the end of the program; a "go" does the same first.
void StopAndWaitForSearches(Session& session);
