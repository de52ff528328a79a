// Runs the built programs with commands on standard input and checks their replies.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/available_memory.h"
#include "support/engine/startup_line.h"
#include "support/programs.h"
#include "support/run_program.h"
#include "support/sparse_file.h"
#include "support/system.h"
#include "support/temp_folder.h"
#include "support/test_data.h"
#include "support/unicode_paths.h"
#include "uci_reply.h"

namespace {

// The program of a level run to its end with the input.
RunResult RunLevel(const std::string& level, const std::string& input, const RunOptions& options = {}) {
  return RunProgram(EnginePath(level), input, options);
}

// The perft lines that depend on the clock, with their figures replaced.
std::string WithoutTiming(const std::string& output) {
  std::istringstream in(output);
  std::string result;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Total nodes: ", 0) == 0) {
      const std::size_t time = line.find(" in ");
      if (time != std::string::npos) line = line.substr(0, time) + " in <t>s";
    } else if (line.rfind("Nodes per second: ", 0) == 0) {
      line = "Nodes per second: <n>";
    }
    result += line + "\n";
  }
  return result;
}


const char* const kStartDiagram =
    "\n  A B C D E F G H\n8 r n b q k b n r\n7 p p p p p p p p\n6                \n5                \n"
    "4                \n3                \n2 P P P P P P P P\n1 R N B Q K B N R\n";

class Console : public testing::TestWithParam<std::string> {};

TEST_P(Console, AnswersTheCommandsExactly) {
  const std::string input =
      "uci\n"
      "isready\n"
      "UCI\n"
      "   uci   extra\n"
      "\n"
      "  \t \n"
      "foo\n"
      "ucinewgame\n"
      "stop\n"
      "print\n"
      "position startpos moves e2e4 e7e5 g1f3\n"
      "print\n"
      "position fen 4k3/8/8/8/8/8/8/4K3 w - - 0\n"
      "print\n"
      "position fen 8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1 moves b5c6 a5a4\n"
      "print\n"
      "perft\n"
      "perft abc\n"
      "perft 0\n"
      "perft 101\n"
      "perft 1\n"
      "position startpos\n"
      "perft 1\n"
      "quit\n"
      "isready\n";
  const RunResult run = RunLevel(GetParam(), input);
  EXPECT_EQ(run.status, 0);
  const std::string expected =
      StartupLineOf(GetParam()) + "\n" + UciReply() + "readyok\n" + "Unknown command\n" + UciReply() +
      "Unknown command\nUnknown command\nUnknown command\n" + kStartDiagram +
      "\n  A B C D E F G H\n8 r n b q k b n r\n7 p p p p   p p p\n6                \n5         p      \n"
      "4         P      \n3           N    \n2 P P P P   P P P\n1 R N B Q K B   R\n"
      "BAD FEN\n" + kStartDiagram +
      // The illegal en passant ends the move list: nothing of it is made.
      "\n  A B C D E F G H\n8                \n7                \n6                \n5 K P p         r\n"
      "4                \n3                \n2                \n1         k      \n"
      "b5b6: 1\na5a4: 1\na5a6: 1\na5b6: 1\n"
      "\nTotal nodes: 4 in <t>s\nNodes per second: <n>\n"
      "a2a3: 1\nb2b3: 1\nc2c3: 1\nd2d3: 1\ne2e3: 1\nf2f3: 1\ng2g3: 1\nh2h3: 1\n"
      "a2a4: 1\nb2b4: 1\nc2c4: 1\nd2d4: 1\ne2e4: 1\nf2f4: 1\ng2g4: 1\nh2h4: 1\n"
      "b1a3: 1\nb1c3: 1\ng1f3: 1\ng1h3: 1\n"
      "\nTotal nodes: 20 in <t>s\nNodes per second: <n>\n";
  EXPECT_EQ(WithoutTiming(run.output), expected);
}

TEST_P(Console, EndOfInputWithoutQuitAndWithoutLineFeed) {
  const RunResult run = RunLevel(GetParam(), "isready");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, StartupLineOf(GetParam()) + "\nreadyok\n");
}

// Windows' C runtime ends text input at the byte 0x1A (Ctrl-Z); the programs read their
// input as bytes, so the lines after it are answered, and a line end of CR LF is a blank.
TEST_P(Console, ReadsOnAfterTheByte1A) {
  const RunResult run = RunLevel(GetParam(), "isready\r\n\032\nisready\nquit\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, StartupLineOf(GetParam()) + "\nreadyok\nUnknown command\nreadyok\n");
}

TEST_P(Console, CommandLineArguments) {
  // Only "bench" alone runs the benchmark (tested with it); any other argument list is
  // ignored and the commands are read.
  const std::vector<std::vector<std::string>> argumentLists = {{"bench", "x"}, {"other"}, {"x", "y", "z"}};
  for (const std::vector<std::string>& arguments : argumentLists) {
    const RunResult run = RunLevel(GetParam(), "isready\n", WithArguments(arguments));
    EXPECT_EQ(run.status, 0) << arguments.front();
    EXPECT_EQ(run.output, StartupLineOf(GetParam()) + "\nreadyok\n") << arguments.front();
  }
}

TEST_P(Console, HashSizesCountTheOldTableAsFree) {
#if defined(BREVAND_SANITIZE_BUILD)
  GTEST_SKIP() << "sanitizer runtimes reserve more address space than the limit allows";
#else
  if (!RunProgramHasShell()) GTEST_SKIP() << "an address-space limit needs the POSIX shell's ulimit";
  // The engine refuses a table larger than the memory it sees free before the limit is
  // tried at all: on a machine short of memory the replies below say that instead.
  if (platform::AvailableMemoryBytes() < std::uint64_t{2} << 30)
    GTEST_SKIP() << "less than 2 GB of free memory: the engine would refuse 700 MB before the limit could";
  // About 976 MB of address space: 701 MB fits once the 700 MB table is gone, and so
  // does 600 MB, but not both tables at once; 1200 MB fits in no way, and the 600 MB
  // released for it come back empty.
  const RunResult run = RunLevel(GetParam(),
                            "setoption name Hash value 700\n"
                            "setoption name Hash value 701\n"
                            "setoption name Hash value 600\n"
                            "setoption name Hash value 1200\n"
                            "isready\n",
                            WithShellPrefix("ulimit -v 1000000 && "));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, StartupLineOf(GetParam()) +
                            "\ninfo string Hash of 1200 MB does not fit in memory; the table keeps 600 MB, emptied\n"
                            "readyok\n");
#endif
}

// Every program counts move paths through its "perft" command as the perft file gives
// them: the first lines of the file, each at the deepest depth of at most a million
// paths. (The whole file is counted in process, and the levels' listings compared.)
TEST_P(Console, CountsThePerftFileThroughItsCommand) {
  constexpr std::size_t kLines = 6;
  constexpr std::uint64_t kMaxLeaves = 1'000'000;
  std::ifstream file(TestDataPath("perft.epd"));
  ASSERT_TRUE(file.is_open()) << TestDataPath("perft.epd");
  std::string input;
  std::vector<std::string> expected;
  for (std::string line; expected.size() < kLines && std::getline(file, line);) {
    std::istringstream fields(line);
    std::string fen, deepest, leaves;
    if (!std::getline(fields, fen, ';')) continue;
    for (std::string item; std::getline(fields, item, ';');) {
      std::istringstream words(item);
      std::string depth, count;
      if (words >> depth >> count && depth.size() > 1 && std::stoull(count) <= kMaxLeaves) {
        deepest = depth.substr(1);
        leaves = count;
      }
    }
    if (deepest.empty()) continue;
    input += "position fen " + fen + "\nperft " + deepest + "\n";
    expected.push_back("Total nodes: " + leaves);
  }
  ASSERT_EQ(expected.size(), kLines);
  const RunResult run = RunLevel(GetParam(), input);
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> totals;
  std::istringstream output(run.output);
  for (std::string line; std::getline(output, line);)
    if (line.rfind("Total nodes: ", 0) == 0) totals.push_back(line.substr(0, line.find(" in ")));
  EXPECT_EQ(totals, expected);
}

const char* const kFoundAll = "info string Found 35 WDL, 0 DTM and 35 DTZ tablebase files.\n";
const char* const kFoundNone = "info string Found 0 WDL, 0 DTM and 0 DTZ tablebase files.\n";

// SyzygyPath takes folders as the system writes them: C:\syzygy, C:\syzygy\ and lists of
// them on Windows. Folders that cannot hold tables (no such drive or folder, a file, a
// path too long) are found empty, and the tables found serve the search. One program
// is enough here: the registry's own tests hold the path rules.
TEST(ConsoleTables, FindsTheTablesThroughTheSystemsPaths) {
  const std::string level = BuiltLevels().back();
  const std::string folder = TestDataPath("syzygy");
  const std::string separator(1, char(std::filesystem::path::preferred_separator));
  const std::string missing = MissingFolder();
  const std::string unusable = missing + ";" + folder + separator + "KQvK.rtbw;" + folder + separator +
                               std::string(300, 'x') + ";" + folder + std::string(300, 'y');
  const std::string input = "setoption name SyzygyPath value " + folder + "\n" +
                            "setoption name SyzygyPath value " + folder + separator + "\n" +
                            "setoption name SyzygyPath value " + missing + ";" + folder + separator + ";\n" +
                            "setoption name SyzygyPath value " + unusable + "\n" +
                            "setoption name SyzygyPath value " + unusable + ";" + folder + "\n" +
                            "position fen 8/8/8/3k4/8/8/8/KQ6 w - - 0 1\n"
                            "go depth 1\n"
                            "setoption name SyzygyPath value <empty>\n"  // waits for the search
                            "isready\n";
  const RunResult run = RunLevel(level, input);
  EXPECT_EQ(run.status, 0);
  const std::string found = StartupLineOf(level) + "\n" + kFoundAll + kFoundAll + kFoundAll + kFoundNone + kFoundAll;
  ASSERT_EQ(run.output.substr(0, found.size()), found);
  // The probe at the root maps KQvK and finds the win: the search reports it and ends.
  const std::string search = run.output.substr(found.size());
  EXPECT_EQ(search.rfind("info depth 1 ", 0), 0u) << search;
  EXPECT_NE(search.find("\nbestmove "), std::string::npos) << search;
  EXPECT_EQ(search.substr(search.size() - 9), "\nreadyok\n") << search;
}

// A folder named beyond ASCII is found as a modern GUI sends its name, in UTF-8, and as
// an older one does, in the system's code page where that holds the name.
TEST(ConsoleTables, FindsFoldersNamedBeyondAscii) {
  const std::string level = BuiltLevels().back();
  const std::string separator(1, char(std::filesystem::path::preferred_separator));
  const TempFolder temp("brevand-names");
  ASSERT_FALSE(temp.path().empty());
  const std::string names[] = {
      "Tablas \xC3\x91" "and\xC3\xBA",                               // Tablas Ñandú
      "\xD0\xA2\xD0\xB0\xD0\xB1\xD0\xBB\xD0\xB8\xD1\x86\xD1\x8B",  // Таблицы
  };
  std::string input, expected = StartupLineOf(level) + "\n";
  for (const std::string& name : names) {
    const std::string folder = temp.path() + separator + name;
    ASSERT_TRUE(MakeFolderUtf8(folder)) << folder;
    for (const char* file : {"KQvK.rtbw", "KQvK.rtbz"})
      ASSERT_TRUE(CopyFileUtf8(TestDataPath("syzygy") + separator + file, folder + separator + file));
    for (const std::string& spelling : Spellings(folder)) {
      input += "setoption name SyzygyPath value " + spelling + "\n";
      expected += "info string Found 1 WDL, 0 DTM and 1 DTZ tablebase files.\n";
    }
  }
  const RunResult run = RunLevel(level, input + "isready\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, expected + "readyok\n") << "code page " << ActiveCodePage() << ", input:\n" << input;
}

// GUIs send a folder as it is, blanks and all: the value of SyzygyPath is the rest of
// the line, without the blanks (a CR among them) at its ends. No value means no folder:
// the tables go, and nothing is searched or reported.
TEST_P(Console, SyzygyPathTakesTheRestOfTheLine) {
  const std::string tables = TestDataPath("syzygy");
  const TempFolder temp("brevand-blanks");
  ASSERT_FALSE(temp.path().empty());
  const std::filesystem::path blanks = std::filesystem::path(temp.path()) / "Program Files" / "syzygy  3-4";
  std::filesystem::create_directories(blanks);
  for (const char* file : {"KQvK.rtbw", "KQvK.rtbz"}) {
    std::ifstream from(std::filesystem::path(tables) / file, std::ios::binary);
    std::ofstream(blanks / file, std::ios::binary) << from.rdbuf();
  }
  const std::string missing = MissingFolder();
  const RunResult run = RunLevel(GetParam(),
                            "setoption name SyzygyPath value " + blanks.string() + "\n"
                            "setoption name SyzygyPath value \t " + missing + ";" + blanks.string() + " \r\n"
                            "setoption name SyzygyPath value " + blanks.string() + " more\n"
                            "setoption name SyzygyPath value " + blanks.string() + "\n"
                            "setoption name SyzygyPath value\n"
                            "isready\n");
  EXPECT_EQ(run.status, 0);
  const std::string one = "info string Found 1 WDL, 0 DTM and 1 DTZ tablebase files.\n";
  EXPECT_EQ(run.output, StartupLineOf(GetParam()) + "\n" + one + one + kFoundNone + one + "readyok\n");
}

// A table that cannot be mapped ends the program at its first probe: the failing call
// with the system's error number, then the file's name, and exit status 1. A sparse file
// larger than the address space is such a table (a memory file system holds one).
TEST_P(Console, ATableThatCannotBeMappedEndsTheProgram) {
  std::vector<std::string> bases = {""};
#ifdef BREVAND_MEMORY_FS_DIR
  bases.push_back(BREVAND_MEMORY_FS_DIR);
#endif
  constexpr std::uint64_t kSize = (std::uint64_t{200} << 40) + 16;  // 200 TiB, and 16 modulo 64
  std::unique_ptr<TempFolder> folder;
  for (const std::string& base : bases) {
    folder = std::make_unique<TempFolder>("brevand-unmappable", base);
    if (!folder->path().empty() &&
        MakeSparseFile((std::filesystem::path(folder->path()) / "KQvK.rtbw").string(), kSize))
      break;
    folder.reset();
  }
  if (!folder) {
    if (std::getenv("CI")) FAIL() << "no file system here holds a sparse file of 200 TiB";
    GTEST_SKIP() << "no file system here holds a sparse file of 200 TiB";
  }
  const RunResult run = RunLevel(GetParam(),
                            "setoption name SyzygyPath value " + folder->path() + "\n"
                            "position fen 8/8/8/3k4/8/8/8/KQ6 w - - 0 1\n"
                            "go depth 1\n"
                            "setoption name SyzygyPath value <empty>\n"  // waits for the search
                            "isready\n");
  EXPECT_EQ(run.status, 1);
  const std::string found =
      StartupLineOf(GetParam()) + "\ninfo string Found 1 WDL, 0 DTM and 0 DTZ tablebase files.\n";
  ASSERT_EQ(run.output.substr(0, found.size()), found);
  // The mapping object of a file is only its description; the view needs the address space.
  const std::regex failure("MapViewOfFile\\(\\) failed, error = [1-9][0-9]*\\.\n"
                           "Could not map KQvK\\.rtbw into memory\\.\n");
  EXPECT_TRUE(std::regex_match(run.output.substr(found.size()), failure)) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Levels, Console, testing::ValuesIn(BuiltLevels()),
                         [](const testing::TestParamInfo<std::string>& info) { return LevelTestName(info.param); });

TEST(AllLevels, GiveTheSamePerftListing) {
#if defined(BREVAND_SANITIZE_BUILD)
  const char* depthLine = "perft 4\n";  // instrumented builds count many times slower
  const char* totals[] = {"Total nodes: 197281 in", "Total nodes: 4085603 in"};
#else
  const char* depthLine = "perft 5\n";
  const char* totals[] = {"Total nodes: 4865609 in", "Total nodes: 193690690 in"};
#endif
  const std::string input = std::string(depthLine) +
                            "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\n" +
                            depthLine;
  const std::vector<std::string> levels = BuiltLevels();
  std::vector<std::future<RunResult>> runs;
  for (const std::string& level : levels)
    runs.push_back(std::async(std::launch::async, [&input, level] { return RunLevel(level, input); }));
  std::vector<std::string> listings;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const RunResult run = runs[i].get();
    EXPECT_EQ(run.status, 0) << levels[i];
    const std::string body = WithoutTiming(run.output.substr(run.output.find('\n') + 1));
    for (const char* total : totals) EXPECT_NE(body.find(total), std::string::npos) << levels[i] << "\n" << body;
    listings.push_back(body);
  }
  for (std::size_t i = 1; i < listings.size(); ++i) EXPECT_EQ(listings[i], listings[0]) << levels[i];
}

}  // namespace
