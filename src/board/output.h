#pragma once

#include <string_view>

// Standard output is shared by the command loop, the search threads and the tablebase
// prober. Each call writes its text in one piece under one process-wide lock and flushes,
// so lines of different threads never mix.

// Writes text and a newline.
void WriteLine(std::string_view text);

// Writes text that already ends with a newline (several whole lines at once).
void WriteLines(std::string_view text);
