// Tests of building index files: the same bytes for any record order, the header, directory and
// sections read back, whole-value and custom keys, an empty pass, and builds that fail.
#include "storage/easy_index_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "storage/coding.h"
#include "storage/easy_index.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "storage/ex_dir_manager.h"
#include "storage/file_functions.h"

namespace {

namespace stdfs = std::filesystem;
using Values = std::vector<uint32_t>;
using Items = std::vector<std::pair<std::string, uint32_t>>;

// Keeps stop messages and progress lines apart and in the order they arrive, because one test
// depends on the order of the progress lines.
class RecordingReceiver : public SysMessage {
 public:
  void StopMessage(WindowHandle, const char* text) override { stops.push_back(text); }
  void ProgressMessage(WindowHandle, const char* text) override { lines.push_back(text); }
  std::vector<std::string> stops;
  std::vector<std::string> lines;
};

// The arguments of one AddRecord call; value only points at the text, which must outlive the call.
struct Rec {
  uint32_t id;
  int16_t handler;
  uint8_t language;
  const char* value;
};

// Handlers: Firm.City 0 (id 1002, index 0), Firm.Code 1 (id 5, not indexed), Firm.Name 2 (id 1001, index 1).
constexpr int16_t kCity = 0;
constexpr int16_t kCode = 1;
constexpr int16_t kName = 2;
constexpr uint8_t kEnglish = 2;
constexpr uint8_t kRussian = 18;
// Any value but null will do: the receiver ignores the window, so the pointer is never followed.
WindowHandle const kProgress = reinterpret_cast<WindowHandle>(1);

// The records overlap on purpose. ID 10 feeds two indexes, "sky" occurs in two records, 16 holds
// one word twice in different case, 12 makes a second language group, and 15 belongs to a
// directive without an index.
const std::vector<Rec> kRecords = {
    {10, kName, kEnglish, "Blue Sky Bakery"},
    {11, kName, kEnglish, "Sky Tools"},
    {12, kName, kRussian, "\xCC\xEE\xF1\xEA\xE2\xE0"},  // "Москва"
    {13, kCity, kEnglish, "Paris"},
    {14, kCity, kEnglish, "Paris, Texas"},
    {10, kCity, kEnglish, "Lyon"},
    {15, kCode, kEnglish, "XYZ"},
    {16, kName, kEnglish, "Bakery bakery"},
};

class EasyIndexFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = stdfs::path(::testing::TempDir()) /
            (std::string("easy_index_file_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    stdfs::remove_all(root_);
    stdfs::create_directories(root_ / "tmp");
    SetTempBlockFolder(Path("tmp").c_str());
    set_current_SysMessage(&receiver_);
    // The handlers follow the alphabetical order of the names, not the order of these calls or the
    // IDs: City 0, Code 1, Name 2.
    ASSERT_EQ(directives_.AddDirective(1001, "Firm.Name"), 1);
    ASSERT_EQ(directives_.AddDirective(1002, "Firm.City"), 1);
    ASSERT_EQ(directives_.AddDirective(5, "Firm.Code"), 1);
  }
  void TearDown() override {
    // The files are closed before their folder is removed. The receiver is a member of the
    // fixture, so the global pointer to it has to be cleared before the fixture is destroyed.
    for (FileHandle f : files_) FileClose(f);
    set_current_SysMessage(nullptr);
    SetTempBlockFolder(nullptr);
    stdfs::remove_all(root_);
  }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }

  // A new output file that starts with 8 bytes of its own.
  FileHandle Output(const std::string& name) {
    FileHandle f = FileCreate(Path(name).c_str());
    EXPECT_NE(f, kNoFile);
    // Because of these bytes the index file starts at offset 8, and code that took positions from
    // the wrong start would be noticed.
    EXPECT_EQ(FileWrite(f, "HEADER..", 8), 8);
    files_.push_back(f);
    return f;
  }

  static std::string Bytes(FileHandle f) {
    std::string bytes(FileGetSize(f), '\0');
    FileSeek(f, 0);
    FileRead(f, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
  }

  // Builds an index file of the records (one pass) at the end of the file; gives SaveAndFree's result.
  int32_t Build(FileHandle f, const std::vector<Rec>& records, int16_t how = kIndexWords,
                BuildIKeysProc callback = nullptr, WindowHandle progress = nullptr, int stop_result = 1) {
    // Runs the whole sequence a build needs: CreateNew, Start, one AddRecord for each record,
    // Stop, then SaveAndFree.
    EasyIndexFile index_file;
    int32_t last_pass = -1;
    const int32_t at = index_file.CreateNew(nullptr, f, &directives_, 77, callback, how, &last_pass,
                                            Path("tmp").c_str());
    // CreateNew has already written room for the header, so the offset it returns is the new file
    // size less the header, 8 for a file from Output.
    EXPECT_EQ(at, static_cast<int32_t>(FileGetSize(f)) - kEasyIndexFileHeaderSize);
    // The last pass is 0, so there is a single pass, and the records below are added with pass
    // number 0.
    EXPECT_EQ(last_pass, 0);
    EXPECT_EQ(index_file.Start(), 1);
    for (const Rec& r : records) EXPECT_EQ(index_file.AddRecord(0, r.id, r.handler, r.language, r.value, nullptr), 1);
    // Stop gives 1 when the pass collected items and -1 when it collected none, which the caller
    // states through stop_result.
    EXPECT_EQ(index_file.Stop(nullptr, progress), stop_result);
    return index_file.SaveAndFree(nullptr, progress);
  }

  // All items of one index of the file.
  Items ReadIndex(FileHandle f, int32_t offset, uint16_t number, uint8_t language) {
    // A new object is connected for each read, so the items can come only from the bytes in the
    // file.
    EasyIndexFile index_file;
    EasyIndex index;
    Items items;
    EXPECT_EQ(index_file.Connect(nullptr, &directives_, f, offset), 1);
    // The marker item tells a missing index from one that exists but has no items.
    if (index_file.RestoreIndex(nullptr, &index, number, language) != 1) return {{"(none)", 0}};
    // LastIndex is the index of the last item, so the loop includes it; at -1 the loop does not
    // run.
    for (int32_t i = 0; i <= index.LastIndex(); ++i) {
      uint32_t value = 0;
      const char* key = index.Get(i, &value);
      // A std::string cannot be made from a null pointer, so a missing key becomes a visible text.
      items.push_back({key != nullptr ? key : "(null)", value});
    }
    return items;
  }

  // Counts what is left in the scratch folder; 0 after a build means that its temporary blocks
  // were removed.
  size_t TmpFiles() const {
    size_t n = 0;
    for (auto it = stdfs::directory_iterator(root_ / "tmp"); it != stdfs::directory_iterator(); ++it) ++n;
    return n;
  }

  stdfs::path root_;
  RecordingReceiver receiver_;
  ExDirManager directives_;
  std::vector<FileHandle> files_;
};

// Equal words have to be put in a fixed order too. "bakery" comes from records 10 and 16, and if
// their order followed that of the calls, the three files would differ. All three start at offset
// 8, so the positions stored in them can match as well.
TEST_F(EasyIndexFileTest, AnyRecordOrderGivesTheSameBytes) {
  FileHandle first = Output("a.bin");
  ASSERT_EQ(Build(first, kRecords), 8);
  std::vector<Rec> shuffled = kRecords;
  std::reverse(shuffled.begin(), shuffled.end());
  FileHandle second = Output("b.bin");
  ASSERT_EQ(Build(second, shuffled), 8);
  // The fixed seed repeats the same order on each run, so a failure can be reproduced.
  std::mt19937 random(5);
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  FileHandle third = Output("c.bin");
  ASSERT_EQ(Build(third, shuffled), 8);
  EXPECT_EQ(Bytes(first), Bytes(second));
  EXPECT_EQ(Bytes(first), Bytes(third));
  EXPECT_EQ(TmpFiles(), 0u);
}

TEST_F(EasyIndexFileTest, LayoutAndIndexesReadBack) {
  FileHandle f = Output("db.bin");
  ASSERT_EQ(Build(f, kRecords, kIndexWords, nullptr, kProgress), 8);
  const std::string bytes = Bytes(f);
  EXPECT_EQ(bytes.substr(8, 32), std::string("EasyIndexFile 1999\r\n") + std::string(12, '\0'));
  EXPECT_EQ(DecodeInt32(&bytes[8 + 32]), 0);
  EXPECT_EQ(DecodeInt32(&bytes[8 + 40]), 0);
  // Both positions count from the start of the file, not from the header at 8, and are used below
  // without adding anything.
  const int32_t manager = DecodeInt32(&bytes[8 + 36]);
  const int32_t directory = DecodeInt32(&bytes[8 + 44]);
  EXPECT_EQ(bytes.substr(manager, 19), "EasyIndexMgr 1999\r\n");
  EXPECT_EQ(bytes.substr(directory, 29), "Ex. Data Block Label V.1999\r\n");
  EXPECT_EQ(DecodeFixed32(&bytes[directory + 36]), kIndexDirectoryItemSize);
  // Directory items {index, language, 0, offset} in order, each pointing at a section.
  const std::pair<int, int> groups[] = {{0, kEnglish}, {1, kEnglish}, {1, kRussian}};
  // One less than the first position behind the header, so that a section starting right there
  // still passes the "greater than" check.
  int32_t previous = 8 + kEasyIndexFileHeaderSize - 1;
  for (int i = 0; i < 3; ++i) {
    // The items follow a 120-byte block header and take 2 + 1 + 4 + 4 = 11 bytes each.
    const char* item = &bytes[directory + 120 + 11 * i];
    EXPECT_EQ(DecodeFixed16(item), groups[i].first);
    EXPECT_EQ(DecodeFixed8(item + 2), groups[i].second);
    EXPECT_EQ(DecodeInt32(item + 3), 0);
    const int32_t section = DecodeInt32(item + 7);
    EXPECT_GT(section, previous);
    EXPECT_EQ(bytes.substr(section, 16), "EasyIndex 1999\r\n");
    previous = section;
  }
  // Three items of 11 bytes end the file; nothing follows the directory.
  EXPECT_EQ(static_cast<int32_t>(bytes.size()), directory + 120 + 33);

  std::vector<std::string> created;
  for (const std::string& line : receiver_.lines) {
    if (line.rfind("Index #", 0) == 0) created.push_back(line);
  }
  EXPECT_EQ(created, (std::vector<std::string>{"Index #1, - Created", "Index #2, - Created", "Index #3, - Created"}));
  const auto third = std::find(receiver_.lines.begin(), receiver_.lines.end(), "Index #3, - Created");
  // The search starts at the message for the third index, so "Save / Stop." counts only if it
  // comes after that.
  EXPECT_NE(std::find(third, receiver_.lines.end(), "Save / Stop."), receiver_.lines.end());

  // Words in lower case, ascending, each with its record; repeated words stay as items.
  EXPECT_EQ(ReadIndex(f, 8, 1, kEnglish), (Items{{"bakery", 10}, {"bakery", 16}, {"bakery", 16}, {"blue", 10},
                                                 {"sky", 10}, {"sky", 11}, {"tools", 11}}));
  EXPECT_EQ(ReadIndex(f, 8, 1, kRussian), (Items{{"\xEC\xEE\xF1\xEA\xE2\xE0", 12}}));
  EXPECT_EQ(ReadIndex(f, 8, 0, kEnglish), (Items{{"lyon", 10}, {"paris", 13}, {"paris", 14}, {"texas", 14}}));

  EasyIndexFile index_file;
  ASSERT_EQ(index_file.Connect(nullptr, &directives_, f, 8), 1);
  // The result is the index number, not the handler: Firm.Name has handler 2 but index 1, because
  // Firm.Code takes no index number.
  EXPECT_EQ(index_file.GetIndexHnd("Firm.Name"), 1);
  EXPECT_EQ(index_file.GetIndexHnd("Firm.City"), 0);
  EXPECT_EQ(index_file.GetIndexHnd("Firm.Code"), kNoIndex);
  EasyIndex index;
  ASSERT_EQ(index_file.RestoreIndex(nullptr, &index, 1, kEnglish), 1);
  // Both 10 and 11 contain "sky"; the exact search gives the first of the equal items.
  EXPECT_EQ(index.Search("sky", kEIndExact, nullptr), 10u);
  // No group for that language or index: nothing connected.
  EXPECT_EQ(index_file.RestoreIndex(nullptr, &index, 0, kRussian), 0);
  // The index was connected to seven items before, so a failed restore also drops the earlier
  // connection.
  EXPECT_EQ(index.LastIndex(), -1);
  EXPECT_EQ(index_file.RestoreIndex(nullptr, &index, 2, kEnglish), 0);
  index_file.UnConnect();
  EXPECT_EQ(index_file.GetIndexHnd("Firm.Name"), kNoIndex);
  EXPECT_EQ(index_file.RestoreIndex(nullptr, &index, 1, kEnglish), 0);
}

TEST_F(EasyIndexFileTest, WholeValuesAndLongWords) {
  FileHandle f = Output("db.bin");
  // The text has 40 characters, and the key keeps only the first 32.
  const std::string forty = "Abcdefghij0123456789abcdefghij0123456789";
  // A separate buffer is passed, so a cut made in place would show in the comparison with forty.
  std::string caller = forty;
  ASSERT_EQ(Build(f, {{13, kCity, kEnglish, "Paris, Texas"}, {14, kCity, kEnglish, caller.c_str()}},
                  kIndexWholeValue),
            8);
  EXPECT_EQ(caller, forty);  // the caller's text is not cut
  // Whole values keep their case and their comma, and "Paris, Texas" stays one key instead of
  // becoming two words.
  EXPECT_EQ(ReadIndex(f, 8, 0, kEnglish), (Items{{forty.substr(0, 32), 14}, {"Paris, Texas", 13}}));
}

TEST_F(EasyIndexFileTest, AddItemRefusals) {
  FileHandle f = Output("db.bin");
  EasyIndexFile index_file;
  ASSERT_EQ(index_file.CreateNew(nullptr, f, &directives_, 0, nullptr, kIndexWords, nullptr, Path("tmp").c_str()), 8);
  ASSERT_EQ(index_file.Start(), 1);
  // Missing text, empty text, the reserved record value and the reserved index number are each
  // refused with 0.
  EXPECT_EQ(index_file.AddItem(1, 0, kEnglish, nullptr), 0);
  EXPECT_EQ(index_file.AddItem(1, 0, kEnglish, ""), 0);
  EXPECT_EQ(index_file.AddItem(kNoValue, 0, kEnglish, "w"), 0);
  EXPECT_EQ(index_file.AddItem(1, kNoIndex, kEnglish, "w"), 0);
  EXPECT_EQ(index_file.AddRecord(0, 1, kCity, kEnglish, " , ; ", nullptr), 1);  // no words: nothing
  // Neither the refused items nor the record of separators left anything in the pass, so Stop
  // reports it as empty.
  EXPECT_EQ(index_file.Stop(nullptr, nullptr), -1);
}

// The log is global because TestKeys is a plain function with no access to the fixture. The texts
// are copied into strings, so the checks do not depend on how long the value passed to the
// callback stays valid.
struct CallbackLog {
  std::vector<_BuildIKeysStru> calls;
  std::vector<std::string> values;
} g_callback_log;

// Returning 0 leaves the record out of the index. Otherwise the text in output replaces the value
// and is split into words like any other: "one" becomes "Key-one Extra" and gives extra, key and
// one.
int TestKeys(_BuildIKeysStru* keys) {
  g_callback_log.calls.push_back(*keys);
  g_callback_log.values.push_back(keys->value);
  if (std::strcmp(keys->value, "skip") == 0) return 0;
  std::snprintf(keys->output, kBuildIKeysOutputSize, "Key-%s Extra", keys->value);
  return 1;
}

TEST_F(EasyIndexFileTest, KeysFromTheCallback) {
  // The log outlives a test, so entries from an earlier run in the same process are cleared.
  g_callback_log = {};
  FileHandle f = Output("db.bin");
  ASSERT_EQ(Build(f, {{20, kName, kRussian, "one"}, {21, kName, kRussian, "skip"}, {22, kCode, kEnglish, "code"}},
                  kIndexWords, TestKeys),
            8);
  ASSERT_EQ(g_callback_log.calls.size(), 2u);  // Firm.Code feeds no index
  EXPECT_EQ(g_callback_log.calls[0].user_value, 77);
  EXPECT_EQ(g_callback_log.calls[0].directive_id, 1001);
  EXPECT_EQ(g_callback_log.calls[0].handler, kName);
  EXPECT_EQ(g_callback_log.calls[0].language, kRussian);
  EXPECT_EQ(g_callback_log.values, (std::vector<std::string>{"one", "skip"}));
  EXPECT_EQ(ReadIndex(f, 8, 1, kRussian), (Items{{"extra", 20}, {"key", 20}, {"one", 20}}));
}

TEST_F(EasyIndexFileTest, AnEmptyPassWritesNoIndex) {
  FileHandle f = Output("db.bin");
  // Stop is expected to give -1, yet SaveAndFree still returns 8: an index file without indexes is
  // a valid result.
  ASSERT_EQ(Build(f, {{15, kCode, kEnglish, "not indexed"}}, kIndexWords, nullptr, nullptr, -1), 8);
  const std::string bytes = Bytes(f);
  // Header, manager section (2 entries), empty directory block: no index section between.
  EXPECT_EQ(DecodeInt32(&bytes[8 + 36]), 8 + kEasyIndexFileHeaderSize);
  // The labels of the file header and the manager have other letters before the year, so this text
  // could come only from an index section.
  EXPECT_EQ(bytes.find("EasyIndex 1999"), std::string::npos);
  EXPECT_EQ(ReadIndex(f, 8, 0, kEnglish), (Items{{"(none)", 0}}));
}

TEST_F(EasyIndexFileTest, AFailedBuildLeavesNothingBehind) {
  FileHandle f = Output("db.bin");
  EasyIndexFile index_file;
  ASSERT_EQ(index_file.CreateNew(nullptr, f, &directives_, 0, nullptr, kIndexWords, nullptr, Path("tmp").c_str()), 8);
  ASSERT_EQ(index_file.Start(), 1);
  ASSERT_EQ(index_file.AddRecord(0, 1, kCity, kEnglish, "Paris", nullptr), 1);
  // The item is still held by the build at this point, so the missing folder is first noticed in
  // Stop, which needs a scratch block to store it.
  stdfs::remove_all(root_ / "tmp");  // no scratch block can be made now
  EXPECT_EQ(index_file.Stop(nullptr, kProgress), 0);
  EXPECT_NE(std::find(receiver_.lines.begin(), receiver_.lines.end(), "Block create error #1"), receiver_.lines.end());
  EXPECT_EQ(index_file.SaveAndFree(nullptr, kProgress), 0);
  EXPECT_EQ(FileGetSize(f), 8u);  // the placeholder header is gone too

  // Without its folder or with a file it cannot write, nothing starts.
  EXPECT_EQ(index_file.CreateNew(nullptr, f, &directives_, 0, nullptr, kIndexWords, nullptr, Path("tmp").c_str()), -1);
  stdfs::create_directories(root_ / "tmp");
  // The same file is opened a second time for reading only, so CreateNew cannot write its header.
  FileHandle read_only = FileOpenExisting(Path("db.bin").c_str(), 1, 1);
  files_.push_back(read_only);
  EXPECT_EQ(index_file.CreateNew(nullptr, read_only, &directives_, 0, nullptr, kIndexWords, nullptr,
                                 Path("tmp").c_str()),
            -1);
  // The refused calls added nothing to the file.
  EXPECT_EQ(FileGetSize(f), 8u);
  // With no build started, both calls return 0.
  EXPECT_EQ(index_file.Stop(nullptr, nullptr), 0);
  EXPECT_EQ(index_file.SaveAndFree(nullptr, nullptr), 0);
  EXPECT_EQ(TmpFiles(), 0u);
}

TEST_F(EasyIndexFileTest, ConnectChecksTheHeader) {
  FileHandle f = Output("db.bin");
  ASSERT_EQ(Build(f, kRecords), 8);
  // The header of a working file is the pattern; each case changes one field of a copy.
  const std::string good = Bytes(f).substr(8, kEasyIndexFileHeaderSize);
  struct Case {
    const char* name;
    int at;
    int32_t value;
  } cases[] = {
      {"label", 0, 0},
      {"manager offset", 36, 9},
      {"manager beyond the file", 36, 1 << 20},
      {"directory offset", 44, 8},
      {"directory is a section", 44, 8 + kEasyIndexFileHeaderSize + 48},  // a block of 8-byte items
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string header = good;
    if (c.at == 0) {
      header[0] = 'X';
    } else {
      EncodeInt32(&header[c.at], c.value);
    }
    // Each damaged copy goes to the end of the file. The positions in it count from the start of
    // the file and still lead to the good sections, so only the changed field can cause the
    // refusal.
    const int32_t at = FileSeekEnd(f);
    ASSERT_EQ(FileWrite(f, header.data(), kEasyIndexFileHeaderSize), kEasyIndexFileHeaderSize);
    EasyIndexFile index_file;
    EXPECT_EQ(index_file.Connect(nullptr, &directives_, f, at), 0);
    EXPECT_EQ(index_file.GetIndexHnd("Firm.Name"), kNoIndex);
  }
  EasyIndexFile index_file;
  // Only 40 bytes remain from here, too few for a header whose directory position alone ends at
  // byte 48.
  EXPECT_EQ(index_file.Connect(nullptr, &directives_, f, static_cast<int32_t>(FileGetSize(f)) - 40), 0);
  // The good header at 8 still connects after the copies were added, and on an object that has
  // just refused another offset.
  EXPECT_EQ(index_file.Connect(nullptr, &directives_, f, 8), 1);
}

}  // namespace
