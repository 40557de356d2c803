// Tests of the list of word indexes: entries from a directive table, the saved section and its
// checks when read back, and the choice of indexes for a value.
#include "storage/easy_index_mgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "storage/coding.h"
#include "storage/ex_dir_manager.h"
#include "storage/file_functions.h"

namespace {

namespace stdfs = std::filesystem;

// Each test runs on its own folder, named after the test, with an open database file and a small
// directive table. The tests append hand-made sections to that file and let a manager restore
// itself from the offset Append gives.
class EasyIndexMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = stdfs::path(::testing::TempDir()) /
            (std::string("easy_index_mgr_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(root_);
    stdfs::create_directories(root_);
    file_ = FileCreate((root_ / "db.bin").string().c_str());
    ASSERT_NE(file_, kNoFile);
    // Ids 5, 1001 and 1002; the handler order is the order of the full names.
    ASSERT_EQ(directives_.AddDirective(1001, "Firm.Zone"), 1);
    // Id 5 takes part in the name order and so uses up a handler number, but being below 1000 it
    // must get no entry; it is there to make entry numbers and handler numbers differ.
    ASSERT_EQ(directives_.AddDirective(5, "Firm.Id"), 1);
    ASSERT_EQ(directives_.AddDirective(1002, "Firm.City"), 1);
  }
  void TearDown() override {
    FileClose(file_);
    stdfs::remove_all(root_);
  }

  // Reads from the given offset to the end of the file. The offset must not lie beyond the end,
  // because the size is computed by subtraction. The read moves the file position, which Append
  // does not mind since it seeks to the end itself.
  std::string Bytes(int32_t from) const {
    std::string bytes(FileGetSize(file_) - from, '\0');
    FileSeek(file_, from);
    FileRead(file_, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
  }

  // Appends bytes at the end of the file; gives their offset.
  int32_t Append(const std::string& bytes) {
    const int32_t at = FileSeekEnd(file_);
    EXPECT_EQ(FileWrite(file_, bytes.data(), static_cast<uint32_t>(bytes.size())), static_cast<int32_t>(bytes.size()));
    return at;
  }

  stdfs::path root_;
  FileHandle file_ = kNoFile;
  ExDirManager directives_;
};

// A manager section of entries {name, handler} with how 2, language mode 1 and spare 2.
std::string Section(const std::vector<std::pair<std::string, int16_t>>& entries, int16_t last = -2) {
  // The label is padded with NULs to 32 bytes; with the 2-byte number behind it the header is 34
  // bytes long, the base for the offsets patched in the tests below.
  std::string s("EasyIndexMgr 1999\r\n");
  s.resize(32, '\0');
  // The stored number is the index of the last entry, so no entries give -1 and two give 1. A
  // value of last other than -2 is stored as it is, which lets a test claim a number the entries
  // do not match.
  PutFixed16(&s, static_cast<uint16_t>(last == -2 ? static_cast<int16_t>(entries.size()) - 1 : last));
  for (const auto& [name, handler] : entries) {
    // One entry takes 9 bytes: four 16-bit fields (name length without the NUL, handler, how,
    // language mode) and one spare byte.
    PutFixed16(&s, static_cast<uint16_t>(name.size()));
    PutFixed16(&s, static_cast<uint16_t>(handler));
    PutFixed16(&s, 2);
    PutFixed16(&s, 1);
    s.push_back('\x02');
  }
  // The size plus one copies the closing NUL too; the names follow all the entries, in the same
  // order.
  for (const auto& e : entries) s.append(e.first.c_str(), e.first.size() + 1);
  return s;
}

TEST_F(EasyIndexMgrTest, EntriesForIdsFrom1000InNameOrder) {
  EasyIndexMgr mgr;
  // Starts at 9 so that the 0 expected below proves Init wrote it.
  int32_t last_pass = 9;
  ASSERT_EQ(mgr.Init(&directives_, 77, nullptr, kIndexWords, &last_pass), 1);
  EXPECT_EQ(last_pass, 0);
  ASSERT_EQ(mgr.last_entry(), 1);
  // Firm.City (1002) is handler 0, Firm.Id (5) handler 1, Firm.Zone (1001) handler 2.
  EXPECT_STREQ(mgr.entry(0)->name, "Firm.City");
  EXPECT_EQ(mgr.entry(0)->handler, 0);
  EXPECT_STREQ(mgr.entry(1)->name, "Firm.Zone");
  EXPECT_EQ(mgr.entry(1)->handler, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(mgr.entry(i)->how, kIndexWords);
    EXPECT_EQ(mgr.entry(i)->language_mode, kKeysInRecordLanguage);
    EXPECT_EQ(mgr.entry(i)->spare, 2);
    EXPECT_EQ(mgr.entry(i)->index_kind, 0);
  }
  EXPECT_EQ(mgr.entry(2), nullptr);
  EXPECT_EQ(mgr.user_value(), 77);
  // The result is the position in the entry list, not the directive's handler: Firm.Zone is entry
  // 1 although its handler is 2.
  EXPECT_EQ(mgr.GetIndexHandler("Firm.Zone"), 1);
  EXPECT_EQ(mgr.GetIndexHandler("Firm.Id"), kNoIndex);
  EXPECT_EQ(mgr.GetIndexHandler("Firm.Zon"), kNoIndex);
  EXPECT_EQ(mgr.GetIndexHandler(nullptr), kNoIndex);

  int16_t list[32];
  // The arguments are the pass and the directive's handler; the result is the last filled position
  // of the list. Here 0 means one index, and list[0] holds entry number 1, Firm.Zone.
  EXPECT_EQ(mgr.HowToIndexThisItem(0, 2, list, 32), 0);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(mgr.HowToIndexThisItem(0, 1, list, 32), -1);  // Firm.Id is not indexed
  EXPECT_EQ(mgr.HowToIndexThisItem(1, 2, list, 32), -1);  // another pass

  EasyIndexMgr none;
  // Without a directive table there is nothing to make entries from: the call gives 0 and the list
  // stays empty.
  EXPECT_EQ(none.InitByDirMgr(kIndexWords, &last_pass), 0);
  EXPECT_EQ(none.last_entry(), -1);
}

TEST_F(EasyIndexMgrTest, SaveGivesTheSectionAndRestoreReadsItBack) {
  EasyIndexMgr mgr;
  // Whole-value indexing is asked for so that the how field differs from the 2 that Section
  // writes, and a lost field would show after reading back.
  ASSERT_EQ(mgr.Init(&directives_, 0, nullptr, kIndexWholeValue, nullptr), 1);
  // Four bytes in front make the section start at 4, so saving and restoring are tried at an
  // offset other than zero.
  ASSERT_EQ(Append("lead"), 0);
  ASSERT_EQ(mgr.Save(file_), 4);
  std::string expect = Section({{"Firm.City", 0}, {"Firm.Zone", 2}});
  // The how field lies 4 bytes into an entry, the first entry at 34 and the second 9 bytes later.
  // Changing the low byte from 2 to 1 is enough because the fields are little-endian.
  expect[34 + 4] = expect[34 + 9 + 4] = 1;  // how 1
  EXPECT_EQ(Bytes(4), expect);

  EasyIndexMgr back;
  ASSERT_EQ(back.Restore(&directives_, file_, 4), 1);
  ASSERT_EQ(back.last_entry(), 1);
  EXPECT_EQ(back.dir_manager(), &directives_);
  for (int i = 0; i < 2; ++i) {
    EXPECT_STREQ(back.entry(i)->name, mgr.entry(i)->name);
    EXPECT_EQ(back.entry(i)->handler, mgr.entry(i)->handler);
    EXPECT_EQ(back.entry(i)->how, kIndexWholeValue);
    EXPECT_EQ(back.entry(i)->language_mode, kKeysInRecordLanguage);
    EXPECT_EQ(back.entry(i)->spare, 2);
  }

  // No entries: the 34 bytes only.
  EasyIndexMgr empty;
  const int32_t at = empty.Save(file_);
  EXPECT_EQ(Bytes(at), Section({}));
  // The same manager still holds two entries from the first restore; they must give way to the
  // empty list.
  EXPECT_EQ(back.Restore(&directives_, file_, at), 1);
  EXPECT_EQ(back.last_entry(), -1);
}

TEST_F(EasyIndexMgrTest, RestoreRefusesWhatDoesNotFit) {
  const std::string good = Section({{"Firm.City", 0}, {"Firm.Zone", 2}});
  // 79 characters is the longest name accepted and 80 the first length refused, so the two
  // sections test both sides of the limit.
  std::string long_name = Section({{std::string(79, 'n'), 0}});
  std::string too_long = Section({{std::string(80, 'n'), 0}});
  std::string no_nul = good;
  // Two entries of 9 bytes follow the 34-byte header, so the names begin at 52; byte 3 of the
  // first one is the "m" of "Firm.City".
  no_nul[34 + 18 + 3] = '\0';  // a NUL inside the first name
  std::string short_length = good;
  // "Firm.City" has 9 characters; with 8 stored, the place where the NUL is expected holds the
  // "y".
  EncodeInt16(&short_length[34], 8);  // the stored length does not end at the NUL
  std::string negative_length = good;
  EncodeInt16(&negative_length[34], -1);
  std::string label = good;
  label[0] = 'e';
  // The case with a count below -1 passes -3, since -2 is Section's own mark for counting the
  // entries. The three cut sections end inside the last name, inside the second entry and one byte
  // before the header is complete.
  struct Case {
    const char* name;
    std::string bytes;
    int result;
  } cases[] = {
      {"good", good, 1},
      {"79 characters", long_name, 1},
      {"80 characters", too_long, 0},
      {"label", label, 0},
      {"NUL inside a name", no_nul, 0},
      {"length short of the NUL", short_length, 0},
      {"negative length", negative_length, 0},
      {"count below -1", Section({}, -2 - 1), 0},
      {"more entries than the file holds", Section({{"Firm.City", 0}}, 300), 0},
      {"names cut off", good.substr(0, good.size() - 3), 0},
      {"entries cut off", good.substr(0, 34 + 12), 0},
      {"header cut off", good.substr(0, 33), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is made anew for each case so that the section is the last thing in it. Bytes left
    // behind a cut section could otherwise be read as its missing part.
    FileClose(file_);
    file_ = FileCreate((root_ / "db.bin").string().c_str());
    ASSERT_EQ(Append("xx"), 0);
    const int32_t at = Append(c.bytes);
    EasyIndexMgr mgr;
    // Init fills two entries first, so the -1 checked after a refusal shows that Restore has
    // dropped the old entries and kept none of the bad section's.
    ASSERT_EQ(mgr.Init(&directives_, 0, nullptr, kIndexWords, nullptr), 1);
    EXPECT_EQ(mgr.Restore(&directives_, file_, at), c.result);
    if (c.result == 0) {
      EXPECT_EQ(mgr.last_entry(), -1);
    }
  }
  EasyIndexMgr mgr;
  EXPECT_EQ(mgr.Restore(&directives_, file_, -1), 0);
  EXPECT_EQ(mgr.Restore(&directives_, kNoFile, 0), 0);
}

TEST_F(EasyIndexMgrTest, AValueFeedsAtMostListSizeLessOneIndexes) {
  std::vector<std::pair<std::string, int16_t>> entries;
  // Even entries get handler 3 and odd ones handler 4, so the entries for handler 4 are 1, 3, 5
  // and so on up to 39.
  for (int i = 0; i < 40; ++i) entries.push_back({"I" + std::to_string(i), static_cast<int16_t>(i % 2 == 0 ? 3 : 4)});
  const int32_t at = Append(Section(entries));
  EasyIndexMgr mgr;
  ASSERT_EQ(mgr.Restore(&directives_, file_, at), 1);
  int16_t list[32];
  EXPECT_EQ(mgr.HowToIndexThisItem(0, 4, list, 32), 19);  // all 20 of handler 4
  for (int i = 0; i < 20; ++i) EXPECT_EQ(list[i], 2 * i + 1);
  // All 40 entries share one handler. A list of 32 places takes at most 31 of them, so the last
  // filled position is 30.
  ASSERT_EQ(mgr.Restore(&directives_, file_, Append(Section(std::vector<std::pair<std::string, int16_t>>(
                                                         40, {"Same", 3})))),
            1);
  EXPECT_EQ(mgr.HowToIndexThisItem(0, 3, list, 32), 30);  // 31 of the 40
  EXPECT_EQ(list[30], 30);
  EXPECT_EQ(mgr.GetIndexHandler("Same"), 0);  // the first entry of that name
}

}  // namespace
