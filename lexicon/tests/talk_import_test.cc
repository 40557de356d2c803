// Tests of the import of talk sources: the table bytes, merging into existing tables, moving the
// sources to the done folder, format errors and failures, and imports killed or failing at every
// write point.
#include "lexicon/talk_import.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/tests/crash_points.h"
#include "storage/file_functions.h"
#include "lexicon/talk3.h"
#include "lexicon/tests/talk_fixture.h"

namespace {

using talk_test::TalkFolderTest;

class TalkImportTest : public TalkFolderTest {
 protected:
  // Every (id, text) of a table in walk order.
  std::vector<std::pair<std::string, std::string>> Entries(uint8_t language) {
    talk3_one_lang table(Talk().c_str(), "mod", language);
    std::vector<std::pair<std::string, std::string>> entries;
    const char* id = nullptr;
    const char* text = nullptr;
    uint8_t flag = 9;
    for (bool more = table.first_item(&id, &text, &flag); more; more = table.next_item(&id, &text, &flag)) {
      EXPECT_EQ(flag, 0);
      entries.emplace_back(id, text != nullptr ? text : "<null>");
    }
    return entries;
  }
  bool Exists(const std::string& name) const { return talk_test::stdfs::exists(Path(name)); }
};

TEST_F(TalkImportTest, WritesSortedTableAndMovesTheSource) {
  const std::string source = "T_HELLO [en] Hello\r\nT_BYE [en] Good bye\r\n";
  Source("en", source);
  EXPECT_EQ(Import({2}), 1);

  const std::string table = Read(Path("talk/mod_en.tlk"));
  ASSERT_GE(table.size(), 105u);
  EXPECT_EQ(table.substr(0, 32), std::string("talk table! V1 January 2004!") + std::string(4, '\0'));
  EXPECT_EQ(table[32], 2);
  EXPECT_EQ(table.substr(41, 64), std::string(64, '\0'));
  // The index block follows the header at once, the string block after it.
  EXPECT_EQ(table.substr(33, 4), std::string("\x69\0\0\0", 4));
  EXPECT_EQ(table.substr(105, 27), "Ex. Data Block Label V.1999");

  EXPECT_EQ(Entries(2), (std::vector<std::pair<std::string, std::string>>{{"T_BYE", "Good bye"},
                                                                         {"T_HELLO", "Hello"}}));
  EXPECT_FALSE(Exists("talk/sorce/mod_en.txt"));
  EXPECT_EQ(Read(Path("talk/sorce/done/2024-03-05_mod_en(0).txt")), source);
  EXPECT_FALSE(Exists("talk/mod_en.$$$"));
}

TEST_F(TalkImportTest, LaterImportKeepsOldTextsAddsNewIdsAndTakesTheNextNumber) {
  Source("en", "T_HELLO [en] Hello\r\nT_BYE [en] Good bye\r\n");
  ASSERT_EQ(Import({2}), 1);
  Source("en", "T_HELLO [en] Hi\r\nT_ANEW [en] New one\r\n");
  EXPECT_EQ(Import({2}), 1);

  EXPECT_EQ(Entries(2), (std::vector<std::pair<std::string, std::string>>{
                            {"T_ANEW", "New one"}, {"T_BYE", "Good bye"}, {"T_HELLO", "Hello"}}));
  EXPECT_TRUE(Exists("talk/sorce/done/2024-03-05_mod_en(0).txt"));
  EXPECT_EQ(Read(Path("talk/sorce/done/2024-03-05_mod_en(1).txt")), "T_HELLO [en] Hi\r\nT_ANEW [en] New one\r\n");
}

TEST_F(TalkImportTest, SameIdTwiceInOneSourceKeepsTheFirst) {
  Source("en", "T_A [en] first\r\nT_B [en] b\r\nT_A [en] second\r\n");
  ASSERT_EQ(Import({2}), 1);
  EXPECT_EQ(Entries(2), (std::vector<std::pair<std::string, std::string>>{{"T_A", "first"}, {"T_B", "b"}}));
}

TEST_F(TalkImportTest, InvalidLanguageStopsTheSourceButKeepsWhatCameBefore) {
  Source("en", "T_A [en] a\r\nT_X [xx] text\r\nT_B [en] b\r\n");
  testing::internal::CaptureStdout();
  const int32_t result = Import({2});
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, 1);
  EXPECT_NE(printed.find("Invalid language!"), std::string::npos);
  EXPECT_EQ(Entries(2), (std::vector<std::pair<std::string, std::string>>{{"T_A", "a"}}));
  EXPECT_TRUE(Exists("talk/sorce/done/2024-03-05_mod_en(0).txt"));
}

TEST_F(TalkImportTest, EachLanguageTakesItsEntriesAndGetsATable) {
  // One source holds entries of two languages; German is imported too but has no entries.
  Source("en", "T_A [en] English\r\nT_A [ru] Russian\r\nT_ID_ONLY\r\nT_GONE [DELETE]\r\n");
  ASSERT_EQ(Import({2, 18, 15}), 1);
  EXPECT_EQ(Entries(2), (std::vector<std::pair<std::string, std::string>>{{"T_A", "English"}}));
  EXPECT_EQ(Entries(18), (std::vector<std::pair<std::string, std::string>>{{"T_A", "Russian"}}));
  const std::string german = Read(Path("talk/mod_de.tlk"));
  ASSERT_GE(german.size(), 105u);
  EXPECT_EQ(german[32], 15);
  EXPECT_TRUE(Entries(15).empty());
}

TEST_F(TalkImportTest, NothingToDoGivesOneAndWritesNothing) {
  EXPECT_EQ(Import({2, 18}), 1);  // no source
  EXPECT_FALSE(Exists("talk/mod_en.tlk"));
  Source("en", "T_A [en] a\r\n");
  module_.root.clear();  // no talk folder set
  EXPECT_EQ(Import({2}), 1);
  EXPECT_FALSE(Exists("talk/mod_en.tlk"));
  EXPECT_TRUE(Exists("talk/sorce/mod_en.txt"));
}

TEST_F(TalkImportTest, SourceThatCannotBeOpenedIsReportedAndStays) {
  Source("en", "T_A [en] a\r\n");
  Source("ru", "T_B [ru] b\r\n");
  // Another reader holds the Russian source, so it cannot be opened unshared.
  const FileHandle held = FileOpenExisting(Path("talk/sorce/mod_ru.txt").c_str(), 1, 1);
  ASSERT_NE(held, kNoFile);
  EXPECT_EQ(Import({2, 18}), 0);
  FileClose(held);
  ASSERT_EQ(module_.fatal.size(), 1u);
  EXPECT_EQ(module_.fatal[0], "error while loading new talk markers from: " + Path("talk/sorce/mod_ru.txt"));
  EXPECT_TRUE(Exists("talk/sorce/mod_ru.txt"));
  EXPECT_TRUE(Exists("talk/sorce/done/2024-03-05_mod_en(0).txt"));  // the English one was done
  EXPECT_EQ(Entries(2), (std::vector<std::pair<std::string, std::string>>{{"T_A", "a"}}));
}

// An import killed at every write point, or failing there with a full disc or an I/O error, leaves
// the table whole, old or new, and never loses a source: until the new table is in place the
// source waits in the source folder.
TEST_F(TalkImportTest, KilledOrFailingImportsKeepTheTableWholeAndTheSource) {
  const std::string old_source = "T_HELLO [en] Hello\r\nT_BYE [en] Good bye\r\n";
  std::string new_source;
  for (int i = 0; i < 400; ++i) new_source += "T_N" + std::to_string(i) + " [en] text " + std::to_string(i) + "\r\n";
  const std::vector<std::pair<std::string, std::string>> old_entries = {{"T_BYE", "Good bye"}, {"T_HELLO", "Hello"}};
  auto prepare = [&] {
    talk_test::stdfs::remove_all(Path("talk"));
    talk_test::stdfs::create_directories(Path("talk/sorce"));
    Source("en", old_source);
    ASSERT_EQ(Import({2}), 1);
    talk_test::stdfs::remove_all(Path("talk/sorce/done"));
    Source("en", new_source);
  };
  auto import = [&] { return Import({2}) == 1; };
  auto whole = [&](int64_t n) {
    const auto entries = Entries(2);
    const bool waiting = Read(Path("talk/sorce/mod_en.txt")) == new_source;
    const bool done = Read(Path("talk/sorce/done/2024-03-05_mod_en(0).txt")) == new_source;
    EXPECT_TRUE(entries == old_entries || entries.size() == 402) << "point " << n << ": " << entries.size();
    EXPECT_TRUE(waiting || (done && entries.size() == 402)) << "point " << n << ": the source is lost";
    return !::testing::Test::HasFailure();
  };
  const int64_t points = crash_points::ForEachCrashPoint(prepare, import, whole);
  EXPECT_GT(points, 0);
  for (int error : {ENOSPC, EIO}) {
    for (int64_t n = 0; n < points; ++n) {
      prepare();
      const crash_points::FailRun run = crash_points::FailingAtPoint(n, error, import);
      EXPECT_TRUE(whole(n));
      if (run.result) {
        EXPECT_EQ(Entries(2).size(), 402u) << "point " << n << ": success without the new table";
      }
    }
  }
}

}  // namespace
