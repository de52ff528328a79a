#include "tablebase/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <regex>
#include <set>

#include "tablebase/probe.h"
#include "tablebase/tablebase.h"
#include "support/system.h"
#include "support/unicode_paths.h"
#include "tb_test_support.h"

namespace {

using namespace tablebase;

const std::string kFullSet = "info string Found 35 WDL, 0 DTM and 35 DTZ tablebase files.\n";
const std::string kNothing = "info string Found 0 WDL, 0 DTM and 0 DTZ tablebase files.\n";

// The 35 materials of the shared set, from its WDL file names.
std::vector<std::string> Materials(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& f : std::filesystem::directory_iterator(dir))
    if (f.path().extension() == ".rtbw") names.insert(f.path().stem().string());
  return {names.begin(), names.end()};
}

BaseEntry* Lookup(std::uint64_t key) {
  for (unsigned i = unsigned(key >> 52), n = 0; n < TB_HASH_SLOTS; i = (i + 1) % TB_HASH_SLOTS, n++) {
    if (tbHash[i].key == key) return tbHash[i].entry.load();
    if (tbHash[i].key == 0) return nullptr;
  }
  return nullptr;
}

using Registry = tbtest::SyzygyTest;

TEST_F(Registry, FindsTheSharedSet) {
  const CapturedOutput o = CaptureOutput([&] { EXPECT_EQ(tb_init(dir_), 1); });
  EXPECT_EQ(o.out, kFullSet);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(TB_LARGEST, 4u);
  EXPECT_EQ(tbNumPiece + tbNumPawn, 35);
}

TEST_F(Registry, EmptyListReleasesEverythingSilently) {
  for (const char* none : {"<empty>", ""}) {
    CaptureOutput([&] { tb_init(dir_); });
    Pos pos;
    ASSERT_TRUE(tbtest::PosFromFen("8/8/8/3k4/8/8/8/KQ6 w - - 0 1", pos));
    int success;
    probe_wdl(&pos, &success);
    ASSERT_EQ(success, 1);  // a table is mapped now

    const CapturedOutput o = CaptureOutput([&] { EXPECT_EQ(tb_init(none), 1); });
    EXPECT_EQ(o.out, "") << none;
    EXPECT_EQ(o.err, "") << none;
    EXPECT_EQ(TB_LARGEST, 0u);
    EXPECT_EQ(numWdl + numDtz + tbNumPiece + tbNumPawn, 0);
    for (const auto& slot : tbHash) ASSERT_TRUE(slot.key == 0 && slot.entry.load() == nullptr);
    probe_wdl(&pos, &success);
    EXPECT_EQ(success, 0) << none;
    EXPECT_EQ(tbtest::ProbeWdlEntry(pos), TB_PROBE_FAILED);
  }
}

TEST_F(Registry, SplitsDirectoryLists) {
  const struct {
    std::string list;
    std::string out;
    unsigned largest;
  } cases[] = {
      {dir_ + ";;" + dir_ + ";", kFullSet, 4},  // a table found twice counts once
      {";" + dir_ + "/no-such-dir;" + dir_, kFullSet, 4},
      {dir_ + "/no-such-dir", kNothing, 0},
      {";;", kNothing, 0},
      {"<EMPTY>", kNothing, 0},  // only "<empty>" itself means none
      {"<empty>;", kNothing, 0},
  };
  for (const auto& c : cases) {
    const CapturedOutput o = CaptureOutput([&] { tb_init(c.list); });
    EXPECT_EQ(o.out, c.out) << c.list;
    EXPECT_EQ(o.err, "") << c.list;
    EXPECT_EQ(TB_LARGEST, c.largest) << c.list;
  }
}

// The system's own way of writing folders: a folder ending in its separator
// (C:\syzygy\ on Windows) still serves, alone or inside a list.
TEST_F(Registry, FoldersWrittenTheSystemsWayServe) {
  const std::string separator(1, char(std::filesystem::path::preferred_separator));
  const std::string missing = platform::PathInDirectory(dir_, "no-such-dir");
  for (const std::string& list : {dir_ + separator, missing + ";" + dir_ + separator + ";", ";;" + dir_ + ";"}) {
    const CapturedOutput o = CaptureOutput([&] { tb_init(list); });
    EXPECT_EQ(o.out, kFullSet) << list;
    EXPECT_EQ(o.err, "") << list;
    EXPECT_EQ(TB_LARGEST, 4u) << list;
  }
}

// Folders that cannot hold the tables are simply found empty: no message, no
// table, and the next folder of the list still serves.
TEST_F(Registry, UnusableFoldersAreFoundEmpty) {
  std::vector<std::string> unusable = {
      platform::PathInDirectory(dir_, "KQvK.rtbw"),           // a file, not a folder
      platform::PathInDirectory(dir_, std::string(300, 'd')),  // a name longer than any system takes
      dir_ + std::string(300 - dir_.size() % 300, 'x'),        // a path of 300 characters or more
  };
  for (const std::string& missing : MissingFolders()) unusable.push_back(missing);
  for (const std::string& folder : unusable) {
    CapturedOutput o = CaptureOutput([&] { tb_init(folder); });
    EXPECT_EQ(o.out, kNothing) << folder;
    EXPECT_EQ(o.err, "") << folder;
    EXPECT_EQ(TB_LARGEST, 0u) << folder;
    o = CaptureOutput([&] { tb_init(folder + ";" + dir_); });
    EXPECT_EQ(o.out, kFullSet) << folder;
    EXPECT_EQ(o.err, "") << folder;
  }
}

// Modern GUIs send folder names beyond ASCII in UTF-8, older ones in the system's code
// page: either way the tables are found and serve their probes. A name that the code
// page cannot hold (Cyrillic beside code page 1252) is found through UTF-8 alone, and so
// is every name where the code page is UTF-8 (65001): there each has one spelling.
TEST_F(Registry, FindsFoldersNamedBeyondAscii) {
  const std::string found = "info string Found 2 WDL, 0 DTM and 1 DTZ tablebase files.\n";
  const struct {
    const char* what;
    std::string name;
  } names[] = {
      {"Latin", "Tablas \xC3\x91" "and\xC3\xBA"},                                // Tablas Ñandú
      {"Cyrillic", "\xD0\xA2\xD0\xB0\xD0\xB1\xD0\xBB\xD0\xB8\xD1\x86\xD1\x8B"},  // Таблицы
  };
  tbtest::TableFolder tmp;
  std::string codePageSpelled;
  for (const auto& [what, name] : names) {
    const std::string folder = platform::PathInDirectory(tmp.path(), name);
    ASSERT_TRUE(MakeFolderUtf8(folder)) << folder;
    for (const char* file : {"KQvK.rtbw", "KQvK.rtbz", "KRvK.rtbw"})
      ASSERT_TRUE(CopyFileUtf8(platform::PathInDirectory(dir_, file), platform::PathInDirectory(folder, file)));
    const std::vector<std::string> spellings = Spellings(folder);
    if (spellings.size() > 1) codePageSpelled += std::string(codePageSpelled.empty() ? "" : ", ") + what;
    for (const std::string& spelling : spellings) {
      const CapturedOutput o = CaptureOutput([&] { tb_init(spelling); });
      EXPECT_EQ(o.out, found) << spelling;
      EXPECT_EQ(o.err, "") << spelling;
      Pos pos;
      ASSERT_TRUE(tbtest::PosFromFen("8/8/8/3k4/8/8/8/KQ6 w - - 0 1", pos));
      EXPECT_EQ(tbtest::ProbeWdlEntry(pos), TB_WIN) << spelling;  // mapped through the same name
    }
  }
  if (!kWindows) return;  // POSIX systems have no code page: UTF-8 is the only spelling
  // Which half ran is told: where the code page spells neither name the code-page calls
  // go untested here.
  const unsigned codePage = ActiveCodePage();
  const std::string note = codePage == 65001      ? "is UTF-8: each name has its UTF-8 spelling alone"
                           : codePageSpelled.empty() ? "spells neither name: only their UTF-8 spellings were tried"
                                                     : "spells these names in its own bytes: " + codePageSpelled;
  RecordProperty("CodePage", std::to_string(codePage) + " " + note);
  std::cout << "Code page " << codePage << " " << note << std::endl;
  // Code page 1252, Wine's and Western Windows', holds the Latin name: a spelling
  // missing there is the test's own fault, and would leave the code-page calls untested.
  if (codePage == 1252) {
    EXPECT_EQ(codePageSpelled, "Latin");
  }
}

// A release that the system refuses is reported, step by step, with the
// system's error number, and the mapping counts as released. (Heap memory off
// any page boundary is no view on any system; memory of the program's own image
// would be: Wine would unmap the program.)
TEST(TableRelease, ReportsEachRefusedStep) {
  const std::vector<unsigned char> notAView(1 << 20);
  platform::FileMapping mapping;
  mapping.data = notAView.data() + 1;
  mapping.size = 16;
  if (kWindows) mapping.section = 0x1234;  // no such handle
  // mmap keeps no mapping object: only Windows has a second step to refuse.
  const std::regex expected(kWindows ? "unmap failed, error code [1-9][0-9]*\n"
                                       "CloseHandle failed, error code [1-9][0-9]*\n"
                                     : "unmap failed, error code [1-9][0-9]*\n");
  const CapturedOutput o = CaptureOutput([&] { unmap_table_file(mapping); });
  EXPECT_TRUE(std::regex_match(o.err, expected)) << o.err;
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(mapping.data, nullptr);
  EXPECT_EQ(mapping.section, 0u);
}

TEST_F(Registry, DirectoryNamesAreNeverFormats) {
  tbtest::TableFolder tmp;
  const std::string dir = tmp.path() + "/%s%n%d %x";
  std::filesystem::create_directory(dir);
  tmp.Write("%s%n%d %x/KQvK.rtbw", tbtest::ReadFile(dir_ + "/KQvK.rtbw"));
  tmp.Write("%s%n%d %x/KQvK.rtbz", tbtest::ReadFile(dir_ + "/KQvK.rtbz"));
  const CapturedOutput o = CaptureOutput([&] { tb_init(dir); });
  EXPECT_EQ(o.out, "info string Found 1 WDL, 0 DTM and 1 DTZ tablebase files.\n");
  EXPECT_EQ(TB_LARGEST, 3u);
  Pos pos;
  ASSERT_TRUE(tbtest::PosFromFen("8/8/8/3k4/8/8/8/KQ6 w - - 0 1", pos));
  EXPECT_EQ(tbtest::ProbeWdlEntry(pos), TB_WIN);
}

TEST_F(Registry, WarnsOfIncompleteFiles) {
  tbtest::TableFolder tmp;
  auto wdl = tbtest::ReadFile(dir_ + "/KQvK.rtbw");
  wdl.pop_back();
  tmp.Write("KQvK.rtbw", wdl);
  tmp.Write("KQvK.rtbz", tbtest::ReadFile(dir_ + "/KQvK.rtbz"));  // never looked at
  auto dtz = tbtest::ReadFile(dir_ + "/KRvK.rtbz");
  dtz.resize(dtz.size() - 64 + 1);
  tmp.Write("KRvK.rtbw", tbtest::ReadFile(dir_ + "/KRvK.rtbw"));
  tmp.Write("KRvK.rtbz", dtz);

  const CapturedOutput o = CaptureOutput([&] { tb_init(tmp.path()); });
  EXPECT_EQ(o.err, "Incomplete tablebase file KQvK.rtbw\nIncomplete tablebase file KRvK.rtbz\n");
  EXPECT_EQ(o.out,
            "info string Incomplete tablebase file KQvK.rtbw\n"
            "info string Incomplete tablebase file KRvK.rtbz\n"
            "info string Found 1 WDL, 0 DTM and 0 DTZ tablebase files.\n");
  EXPECT_EQ(TB_LARGEST, 3u);
}

// DTM files are only counted, and only beside a registered WDL file of the
// same name; their size is tested like any other table file's.
TEST_F(Registry, CountsDtmFilesBesideRegisteredTables) {
  const std::vector<unsigned char> valid(80), incomplete(81);  // 80 = 16 modulo 64
  const struct {
    const char* name;
    bool wdl;
    const std::vector<unsigned char>* dtm;
    const char* out;
    const char* err;
  } cases[] = {
      {"valid", true, &valid, "info string Found 1 WDL, 1 DTM and 0 DTZ tablebase files.\n", ""},
      {"incomplete", true, &incomplete,
       "info string Incomplete tablebase file KQvK.rtbm\n"
       "info string Found 1 WDL, 0 DTM and 0 DTZ tablebase files.\n",
       "Incomplete tablebase file KQvK.rtbm\n"},
      {"without its table", false, &valid, "info string Found 0 WDL, 0 DTM and 0 DTZ tablebase files.\n", ""},
  };
  for (const auto& c : cases) {
    tbtest::TableFolder tmp;
    if (c.wdl) tmp.Write("KQvK.rtbw", tbtest::ReadFile(dir_ + "/KQvK.rtbw"));
    tmp.Write("KQvK.rtbm", *c.dtm);
    const CapturedOutput o = CaptureOutput([&] { tb_init(tmp.path()); });
    EXPECT_EQ(o.out, c.out) << c.name;
    EXPECT_EQ(o.err, c.err) << c.name;
    EXPECT_EQ(TB_LARGEST, c.wdl ? 3u : 0u) << c.name;
  }
}

// A file that vanishes after registration fails its probes silently; one
// emptied is refused as corrupt. Neither ends the program.
TEST_F(Registry, FilesChangedAfterRegistrationFailTheirProbes) {
  for (const bool remove : {true, false}) {
    tbtest::TableFolder tmp;
    tmp.Write("KQvK.rtbw", tbtest::ReadFile(dir_ + "/KQvK.rtbw"));
    CaptureOutput([&] { tb_init(tmp.path()); });
    if (remove)
      std::filesystem::remove(tmp.path() + "/KQvK.rtbw");
    else
      tmp.Write("KQvK.rtbw", {});
    Pos pos;
    ASSERT_TRUE(tbtest::PosFromFen("8/8/8/3k4/8/8/8/KQ6 w - - 0 1", pos));
    const CapturedOutput o = CaptureOutput([&] {
      EXPECT_EQ(tbtest::ProbeWdlEntry(pos), TB_PROBE_FAILED);
      EXPECT_EQ(tbtest::ProbeWdlEntry(pos), TB_PROBE_FAILED);  // the slot is disabled: no second attempt
    });
    EXPECT_EQ(o.err, remove ? "" : "Corrupted table.\n");
    EXPECT_EQ(o.out, "");
  }
}

// Each table is found from a position of its material in either colour order,
// by the key calc_key gives the position.
TEST_F(Registry, KeysOfPositionsFindTheirTables) {
  CaptureOutput([&] { tb_init(dir_); });
  std::uint64_t seed = 1;
  for (const std::string& material : Materials(dir_)) {
    const Pos pos = tbtest::RandomPosition(material, seed);
    BaseEntry* be = Lookup(calc_key(&pos, false));
    ASSERT_NE(be, nullptr) << material;
    EXPECT_EQ(be->key, calc_key(&pos, false)) << material;
    EXPECT_EQ(Lookup(calc_key(&pos, true)), be) << material;
    EXPECT_EQ(be->pieceCount, material.size() - 1) << material;
    EXPECT_EQ(be->isSymmetric, calc_key(&pos, true) == calc_key(&pos, false)) << material;
  }
}

// Every table of the set loads both files and probes random positions of its
// material, for either side to move and either colour order, without a
// failure: the index of every position stays below the stream's size.
TEST_F(Registry, EveryTableLoadsAndProbes) {
  CaptureOutput([&] { tb_init(dir_); });
  std::uint64_t seed = 2;
  std::string failures;
  const CapturedOutput o = CaptureOutput([&] {
    for (const std::string& material : Materials(dir_)) {
      for (int n = 0; n < 300; n++) {
        Pos pos = tbtest::RandomPosition(material, seed);
        if (n % 2) {  // the same material with the colours exchanged
          std::swap(pos.white, pos.black);
          pos.turn = !pos.turn;
          if (pos.pawns)
            for (std::uint64_t* b : {&pos.white, &pos.black, &pos.kings, &pos.queens, &pos.rooks, &pos.bishops,
                                     &pos.knights, &pos.pawns})
              *b = __builtin_bswap64(*b);
        }
        int success = 1;
        const int wdl = probe_table(&pos, 0, &success, WDL);
        if (success != 1 || wdl < -2 || wdl > 2) {
          failures += material + " WDL success " + std::to_string(success) + " value " + std::to_string(wdl) + "\n";
          break;
        }
        if (wdl == 0) continue;
        probe_table(&pos, wdl, &success, DTZ);
        if (success == 0) {
          failures += material + " DTZ\n";
          break;
        }
      }
      const Pos sample = tbtest::RandomPosition(material, seed);
      BaseEntry* be = Lookup(calc_key(&sample, false));
      if (!be || !be->loaded[WDL].load()) failures += material + " not loaded\n";
    }
  });
  EXPECT_EQ(failures, "");
  EXPECT_EQ(o.err, "");
}

}  // namespace
