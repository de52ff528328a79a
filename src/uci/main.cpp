/*
 * Prepares input, tables and session, then runs the benchmark or the command loop, whose result is
 * the exit status.
 */
#include <iostream>
#include <string_view>

#include "board/bitboard.h"
#include "board/output.h"
#include "board/zobrist.h"
#include "platform/standard_input.h"
#include "search/transposition_table.h"
#include "tablebase/tablebase.h"
#include "uci/bench.h"
#include "uci/command_loop.h"
#include "uci/session.h"
#include "uci/version.h"

int main(int argc, char** argv) {
  platform::MakeStandardInputBinary();
  WriteLine(StartupLine());
  tb_init("<empty>");  // the prober's index tables; no files
  ZobristInit();
  BBInit();
  // Flushes after each output, so a reader on a pipe is not kept waiting.
  std::cout << std::unitbuf;
  tTable.SetSize(1);
  Session session;
  if (argc == 2 && std::string_view(argv[1]) == "bench") {
    Bench();
    return 0;
  }
  return RunCommandLoop(std::cin, session);
}
