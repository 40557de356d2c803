// Tests of BBXContainer: conversion of a text file into a BBX file (header, ids, flags), failed
// conversions, connecting and damaged headers, indexing and a failed index build, conversion
// back to text, the user area, order values and the id/index conversions.
#include "storage/bbx_container.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/sys_message.h"
#include "storage/brz_container.h"
#include "storage/brz_map.h"
#include "storage/coding.h"
#include "storage/easy_index.h"
#include "storage/easy_index_file.h"
#include "storage/ex_data_block.h"
#include "storage/file_functions.h"

namespace {

// Converts small text files into BBX files in a folder of the test's own and checks the result
// both as raw bytes and through the container classes. The fixture writes the directive and record
// files, and Create turns them into the file most tests start from. Field reads header words
// straight from the bytes, while Entries opens the inner container at the offset stored in the
// header. Messages go to a recording receiver installed as the current one, and one test swaps the
// write call for a failing one; TearDown undoes both because they are global.
const char kDirectives[] =
    "Cmp = 1001\n"
    "Cmp.GlobID = 1002\n"
    "Cmp.DefLanguage = 1003\n"
    "Cmp.Name = 1004\n"
    "Cmp.Sign = 1005\n"
    "Cmp.Sign.Country = 1006\n";

// The ids come as 30, none and 10, so block order differs from text order. The line before the
// first parenthesis belongs to no record, and <40>x<41> stands for (x) inside a value.
const char kRecords[] =
    "Company records\r\n"
    "(Cmp:(GlobID: 30)(Name[en]: Thirty)(DefLanguage: de))\r\n"
    "(Cmp:(Name[ru]: Zero)(Sign:(Country: RU)))\r\n"
    "(Cmp:(GlobID: 10)(Name: Ten <40>x<41>))\r\n";

// The records as ConvertToBBE writes them, in block order.
const char kConverted[] =
    "(Cmp:\r\n  (Name[RU]: Zero)\r\n  (Sign:\r\n    (Country: RU)\r\n  )\r\n)\r\n"
    "(Cmp:\r\n  (GlobID: 10)\r\n  (Name: Ten <40>x<41>)\r\n)\r\n"
    "(Cmp:\r\n  (GlobID: 30)\r\n  (Name[EN]: Thirty)\r\n  (DefLanguage: de)\r\n)\r\n";

// Keeps the texts it receives for later comparison. The on_progress hook lets a test act at a
// chosen point inside a running operation.
class RecordingReceiver : public SysMessage {
 public:
  void StopMessage(WindowHandle, const char* text) override { messages.push_back(text); }
  void ProgressMessage(WindowHandle, const char* text) override {
    progress.push_back(text);
    if (on_progress != nullptr) on_progress(text);
  }
  std::vector<std::string> messages;
  std::vector<std::string> progress;
  void (*on_progress)(const char* text) = nullptr;
};

// Writes fail while set.
bool g_fail_writes = false;
// Must be filled before FailingWrite is installed, because that function passes its calls on
// through this table.
brz::fs::SysCalls g_real_calls;

// Answers -1, as a failed write does, while the flag is set; otherwise the data goes to the saved
// call.
int64_t FailingWrite(int fd, const void* buffer, size_t count) {
  return g_fail_writes ? -1 : g_real_calls.write(fd, buffer, count);
}

class BBXContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "bbx_container_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ + "/work");
    // The receiver is a member of the fixture, so the previous one is kept and put back before the
    // fixture is destroyed.
    previous_ = set_current_SysMessage(&receiver_);
    directives_ = WriteFile("dirs.txt", kDirectives);
    records_ = WriteFile("records.txt", kRecords);
  }
  void TearDown() override {
    // A failed ASSERT leaves the test body early, but gtest still runs TearDown; resetting the
    // globals here keeps one failure from spreading to the next test.
    g_fail_writes = false;
    brz::fs::Calls() = brz::fs::RealCalls();
    set_current_SysMessage(previous_);
    std::filesystem::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Work() const { return dir_ + "/work"; }
  std::string WriteFile(const std::string& name, const std::string& bytes) const {
    // Replaces an existing file. The temporary stream closes at the end of the statement, so the
    // bytes are on file when the path is returned.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Reads four bytes at the offset without a check; the caller must know that the text reaches
  // that far.
  static int32_t Field(const std::string& bytes, size_t at) { return DecodeInt32(bytes.data() + at); }
  size_t FilesIn(const std::string& folder) const {
    size_t n = 0;
    // Folders are counted like files, so the work folder adds one to the count for dir_.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
  }

  // Converts the text into "out.bbx" with an 8-byte user area and two order words.
  int Create(const std::string& text_path, const std::string& bbx = "out.bbx") {
    BBXContainer c;
    return c.CreateFromBBE(nullptr, nullptr, Path(bbx).c_str(), text_path.c_str(), directives_.c_str(), 8, 2,
                           Work().c_str());
  }

  // The map entries' {id, flag, order word 1} of the file.
  std::vector<std::vector<int32_t>> Entries(const std::string& bbx) {
    const std::string bytes = ReadFile(bbx);
    FileHandle f = FileOpenExisting(Path(bbx).c_str(), 1, 1);
    BRZContainer container;
    std::vector<std::vector<int32_t>> entries;
    // The header word at 44 holds the inner container's offset. EXPECT is used since gtest's
    // ASSERT macros return without a value and do not compile in a function that gives one.
    EXPECT_EQ(container.Connect(nullptr, f, Field(bytes, 44)), 1);
    for (int32_t i = 0; i <= container.GetMaxBlock(); ++i) {
      const char* e = container.GetMapItem(i);
      const _BRZMpItemStru item = _BRZMpItemStru::Decode(e);
      // The extra area holds the order words, four bytes apiece; + 4 skips word 0 and reads word
      // 1.
      entries.push_back({item.id, item.flag, DecodeInt32(e + _BRZMpItemStru::kExtraOffset + 4)});
    }
    container.UnConnect();
    FileClose(f);
    return entries;
  }

  std::string dir_;
  std::string directives_;
  std::string records_;
  RecordingReceiver receiver_;
  SysMessage* previous_ = nullptr;
};

TEST_F(BBXContainerTest, ConvertsRecordsIntoHeaderTableAndContainer) {
  ASSERT_EQ(Create(records_), 1);
  const std::string bytes = ReadFile("out.bbx");
  // Stops the test here if the file is too short for the header fields read below.
  ASSERT_GT(bytes.size(), 64u);
  // The label takes 20 bytes and 12 zeros fill it up to the first number at 32.
  EXPECT_EQ(bytes.substr(0, 32), std::string("BBX Container 1999\r\n") + std::string(12, '\0'));
  EXPECT_EQ(Field(bytes, 32), 0);
  // The fixed header ends at 56, and 56 + 8 bytes of user area give 64.
  EXPECT_EQ(Field(bytes, 36), 64);  // the table follows the 8-byte user area
  EXPECT_EQ(Field(bytes, 40), 0);
  EXPECT_GT(Field(bytes, 44), 64);
  // This word and the next stay -1 until indexes are built, which IndexesAreAppendedAndFoundAgain
  // checks.
  EXPECT_EQ(Field(bytes, 48), -1);
  EXPECT_EQ(Field(bytes, 52), -1);
  EXPECT_EQ(bytes.substr(56, 8), std::string(8, '\0'));
  EXPECT_EQ(bytes.substr(64, 20), "Dir. Manager 06-1999");
  EXPECT_EQ(bytes.substr(static_cast<size_t>(Field(bytes, 44)), 20), "BRZ Container V.1999");
  // Ids 30, none (0), 10 are stored in the order 0, 10, 30; the flags come from DefLanguage (de = 15).
  EXPECT_EQ(Entries("out.bbx"), (std::vector<std::vector<int32_t>>{{0, 2, 0}, {10, 2, 0}, {30, 15, 0}}));
  // Three records give one progress line, not three.
  EXPECT_EQ(receiver_.progress, (std::vector<std::string>{"BBE/BBX Converted - 1"}));
  EXPECT_EQ(FilesIn(Work()), 0u);
  EXPECT_EQ(FilesIn(dir_), 4u);  // dirs.txt, records.txt, work, out.bbx

  BBXContainer c;
  const FileHandle f = c.BBXConnectToFile(nullptr, Path("out.bbx").c_str(), nullptr, 1, nullptr, 0);
  ASSERT_NE(f, kNoFile);
  // The highest block index, so three records give 2.
  ASSERT_EQ(c.GetMaxBlock(), 2);
  EXPECT_EQ(c.GetID(0), 0u);
  EXPECT_EQ(c.GetID(1), 10u);
  EXPECT_EQ(c.GetID(2), 30u);
  // A handler is a position counted from 0, not the number in the directive file: Name is the
  // fourth, so 3 and not 1004.
  EXPECT_EQ(c.GetDirHandler("Cmp.Name"), 3);
  BBXBlock block;
  ASSERT_NE(c.BlockConnect(&block, 0), nullptr);
  // 0 asks for the first value; the variable then receives 18, the number for [ru].
  uint8_t language = 0;
  EXPECT_STREQ(block.GetValue("Cmp.Name", &language), "Zero");
  EXPECT_EQ(language, 18);
  EXPECT_STREQ(block.GetValue("Cmp.Sign.Country"), "RU");
  // The block moves on to another record without being disconnected first.
  ASSERT_NE(c.BlockConnect(&block, 1), nullptr);
  // The codes <40> and <41> of the text file have become real parentheses in the stored value.
  EXPECT_STREQ(block.GetValue("Cmp.Name"), "Ten (x)");
  EXPECT_EQ(c.BlockConnect(&block, 3), nullptr);
  c.BlockUnConnect(&block);
  c.BBXUnConnectFile(f, nullptr);
  EXPECT_EQ(c.GetMaxBlock(), -1);
}

TEST_F(BBXContainerTest, AFailedConversionLeavesTheOldFileAndNoWorkFiles) {
  // In the first two rows the first record is good, so the failure comes once conversion is under
  // way and something could have been written already.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"an unknown directive in the second record", "(Cmp:(Name: a))(Cmp:(Nom: b))"},
      {"a record cut short", "(Cmp:(Name: a))(Cmp:(Name: b"},
      {"no record at all", "no records"},
  };
  for (const auto& c : cases) {
    // The old content is no BBX file at all, so any write to the target would show.
    WriteFile("out.bbx", "keep me");
    EXPECT_EQ(Create(WriteFile("bad.txt", c.text)), 0) << c.what;
    EXPECT_EQ(ReadFile("out.bbx"), "keep me") << c.what;
    EXPECT_EQ(FilesIn(Work()), 0u) << c.what;
    EXPECT_EQ(FilesIn(dir_), 5u) << c.what;  // dirs.txt, records.txt, bad.txt, work, out.bbx
  }
  EXPECT_EQ(Create(Path("missing.txt")), 0);
  BBXContainer c;
  // The input is good this time and the folder for the work files is what is missing.
  EXPECT_EQ(c.CreateFromBBE(nullptr, nullptr, Path("out.bbx").c_str(), records_.c_str(), directives_.c_str(), 0, 0,
                            Path("no/such/folder").c_str()),
            0);
  // Covers both calls above, the missing text file and the missing work folder.
  EXPECT_EQ(ReadFile("out.bbx"), "keep me");
}

TEST_F(BBXContainerTest, DamagedHeadersDoNotConnect) {
  ASSERT_EQ(Create(records_), 1);
  const std::string good = ReadFile("out.bbx");
  // Gives a copy of the good file with one 32-bit header word replaced, so a row differs from a
  // file that connects in that word alone.
  auto with = [&](size_t at, int32_t value) {
    std::string bytes = good;
    EncodeInt32(bytes.data() + at, value);
    return bytes;
  };
  // Offset 36 holds the table's position and 44 the container's. The value 60 falls inside the
  // user area, and 64 as the container's position points at the directive table instead.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"another label", "XBX" + good.substr(3)},
      {"a short file", good.substr(0, 40)},
      {"a table beyond the file", with(36, static_cast<int32_t>(good.size()) + 10)},
      {"a table before the header's end", with(36, 20)},
      {"a user area over 65,535 bytes", with(36, 70000)},
      {"a table offset that misses the table", with(36, 60)},
      {"a container offset that misses it", with(44, 64)},
  };
  for (const auto& c : cases) {
    WriteFile("bad.bbx", c.bytes);
    BBXContainer container;
    EXPECT_EQ(container.BBXConnectToFile(nullptr, Path("bad.bbx").c_str(), nullptr, 1, nullptr, 0), kNoFile)
        << c.what;
    // The rows with a wrong offset still have a good label, so a refusal at that later stage must
    // leave nothing connected either.
    EXPECT_EQ(container.GetMaxBlock(), -1) << c.what;
  }
  BBXContainer container;
  EXPECT_EQ(container.BBXConnectToFile(nullptr, Path("missing.bbx").c_str(), nullptr, 1, nullptr, 0), kNoFile);
}

TEST_F(BBXContainerTest, IndexesAreAppendedAndFoundAgain) {
  ASSERT_EQ(Create(records_), 1);
  // A file that was never indexed connects with an index file too.
  {
    BBXContainer c;
    EasyIndexFile index;
    const FileHandle f = c.BBXConnectToFile(nullptr, Path("out.bbx").c_str(), &index, 1, nullptr, 0);
    ASSERT_NE(f, kNoFile);
    c.BBXUnConnectFile(f, &index);
  }
  // Taken before the build because the index file is appended at the old end, so this size must
  // turn up as its offset.
  const size_t size_before = ReadFile("out.bbx").size();
  BBXContainer builder;
  ASSERT_EQ(builder.BuildIndexes(nullptr, nullptr, Path("out.bbx").c_str(), 0, nullptr, kIndexWords, Work().c_str(),
                                 nullptr),
            1);
  const std::string bytes = ReadFile("out.bbx");
  // The word at 48 turns from -1 to 0 and the one at 52 to the index file's offset.
  EXPECT_EQ(Field(bytes, 48), 0);
  EXPECT_EQ(Field(bytes, 52), static_cast<int32_t>(size_before));
  EXPECT_EQ(bytes.substr(size_before, 20), "EasyIndexFile 1999\r\n");
  EXPECT_EQ(FilesIn(Work()), 0u);
  // Looks for a single line, since the build reports other progress as well.
  EXPECT_NE(std::find(receiver_.progress.begin(), receiver_.progress.end(), "Restored - 1 (Records)"),
            receiver_.progress.end());

  BBXContainer c;
  EasyIndexFile index;
  const FileHandle f = c.BBXConnectToFile(nullptr, Path("out.bbx").c_str(), &index, 1, nullptr, 0);
  ASSERT_NE(f, kNoFile);
  // Indexes are found by directive name; the language chosen in RestoreIndex then selects the
  // words of that language.
  const uint16_t name = index.GetIndexHnd("Cmp.Name");
  ASSERT_NE(name, kNoIndex);
  EasyIndex words;
  ASSERT_EQ(index.RestoreIndex(nullptr, &words, name, 2), 1);
  // The search gives the record's id, 30, and not its block index, 2. The lower-case word finds
  // the text Thirty.
  EXPECT_EQ(words.Search("thirty", kEIndExact, nullptr), 30u);
  // Language 0 holds the words of values written without a language, such as Ten.
  ASSERT_EQ(index.RestoreIndex(nullptr, &words, name, 0), 1);
  EXPECT_EQ(words.Search("ten", kEIndExact, nullptr), 10u);
  ASSERT_EQ(index.RestoreIndex(nullptr, &words, name, 18), 1);
  EXPECT_EQ(words.Search("zero", kEIndExact, nullptr), 0u);
  words.UnConnect();
  c.BBXUnConnectFile(f, &index);

  // An index header offset that misses the index file is refused.
  std::string damaged = bytes;
  // 64 is where the directive table starts, so the offset lies inside the file but no index label
  // stands there.
  EncodeInt32(damaged.data() + 52, 64);
  WriteFile("damaged.bbx", damaged);
  EXPECT_EQ(c.BBXConnectToFile(nullptr, Path("damaged.bbx").c_str(), &index, 1, nullptr, 0), kNoFile);
  // The records themselves are intact, yet a bad index refuses the whole connection when an index
  // file is asked for.
  EXPECT_EQ(c.GetMaxBlock(), -1);
}

TEST_F(BBXContainerTest, AFailedIndexBuildLeavesTheFileUnindexedAndWhole) {
  ASSERT_EQ(Create(records_), 1);
  const std::string before = ReadFile("out.bbx");
  // Writes fail from the end of the last pass on: the index file cannot be finished.
  g_real_calls = brz::fs::Calls();
  // The real table was saved just above; in the other order FailingWrite would be saved as the
  // real call and end up calling itself.
  brz::fs::Calls().write = FailingWrite;
  // The hook is a plain function pointer, so the lambda can capture nothing and reaches the flag
  // as a global.
  receiver_.on_progress = [](const char* text) {
    if (std::strcmp(text, "O.K.") == 0) g_fail_writes = true;
  };
  BBXContainer builder;
  EXPECT_EQ(builder.BuildIndexes(nullptr, nullptr, Path("out.bbx").c_str(), 0, nullptr, kIndexWords, Work().c_str(),
                                 nullptr),
            0);
  // Writes work again from here, so the refusal further down comes from the missing folder and not
  // from the flag.
  g_fail_writes = false;
  const std::string after = ReadFile("out.bbx");
  // Compares the whole file: neither appended bytes nor changed header words may remain.
  EXPECT_EQ(after, before);
  EXPECT_EQ(Field(after, 48), -1);
  EXPECT_EQ(Field(after, 52), -1);
  EXPECT_EQ(FilesIn(Work()), 0u);

  // A folder for the work files that does not exist fails at once.
  EXPECT_EQ(builder.BuildIndexes(nullptr, nullptr, Path("out.bbx").c_str(), 0, nullptr, kIndexWords,
                                 Path("no/such").c_str(), nullptr),
            0);
  EXPECT_EQ(ReadFile("out.bbx"), before);
}

TEST_F(BBXContainerTest, ConvertsBackToTextThatReadsAsTheSameRecords) {
  ASSERT_EQ(Create(records_), 1);
  BBXContainer c;
  ASSERT_EQ(c.ConvertToBBE(nullptr, nullptr, Path("back.txt").c_str(), Path("out.bbx").c_str(),
                           Path("export.txt").c_str(), nullptr),
            1);
  // The result is a normal form and not the input: records in block order, language codes in
  // capitals, one item a line and no leading text.
  EXPECT_EQ(ReadFile("back.txt"), kConverted);
  // The first line comes from Create, which reports to the same receiver; the way back reports
  // once for each record.
  EXPECT_EQ(receiver_.progress,
            (std::vector<std::string>{"BBE/BBX Converted - 1", "Converted - 1", "Converted - 2", "Converted - 3"}));
  const std::string exported = ReadFile("export.txt");
  EXPECT_EQ(exported.substr(0, 4), "Cmp ");
  EXPECT_NE(exported.find("Cmp.Sign.Country"), std::string::npos);

  // Feeds the written text in again. The second round must give the same text, which shows that
  // the form loses nothing it writes.
  ASSERT_EQ(Create(Path("back.txt"), "again.bbx"), 1);
  ASSERT_EQ(c.ConvertToBBE(nullptr, nullptr, Path("again.txt").c_str(), Path("again.bbx").c_str(), nullptr, nullptr),
            1);
  EXPECT_EQ(ReadFile("again.txt"), kConverted);

  EXPECT_EQ(c.ConvertToBBE(nullptr, nullptr, Path("x.txt").c_str(), Path("missing.bbx").c_str(), nullptr, nullptr),
            0);
}

TEST_F(BBXContainerTest, UserValuesChangeOnlyTheUserArea) {
  ASSERT_EQ(Create(records_), 1);
  const std::string before = ReadFile("out.bbx");
  BBXContainer c;
  ASSERT_EQ(c.SetUserValue(nullptr, Path("out.bbx").c_str(), "ABCD", 4), 1);
  const std::string after = ReadFile("out.bbx");
  // An ASSERT because the loop indexes both strings by the same i.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    // Bytes 56 to 59 are the four written; 60 to 63 belong to the area as well but must keep their
    // old values.
    if (i >= 56 && i < 60) EXPECT_EQ(after[i], "ABCD"[i - 56]) << i;
    else EXPECT_EQ(after[i], before[i]) << i;
  }
  // Data larger than the area is refused whole.
  EXPECT_EQ(c.SetUserValue(nullptr, Path("out.bbx").c_str(), "123456789", 9), 0);
  EXPECT_EQ(ReadFile("out.bbx"), after);
  EXPECT_EQ(c.SetUserValue(nullptr, Path("missing.bbx").c_str(), "A", 1), 0);

  char area[12];
  // The question marks reveal how far the copy goes: 4 bytes of data, 4 zeros from the rest of the
  // 8-byte area, and the last 4 of the buffer untouched.
  std::memset(area, '?', sizeof area);
  const FileHandle f = c.BBXConnectToFile(nullptr, Path("out.bbx").c_str(), nullptr, 1, area, sizeof area);
  ASSERT_NE(f, kNoFile);
  EXPECT_EQ(std::string(area, 12), std::string("ABCD") + std::string(4, '\0') + "????");
  c.BBXUnConnectFile(f, nullptr);
}

TEST_F(BBXContainerTest, OrderValuesAreWrittenInPlaceThroughAWritableHandle) {
  ASSERT_EQ(Create(records_), 1);
  BBXContainer c;
  FileHandle f = FileOpenExisting(Path("out.bbx").c_str(), 0, 0);
  // The handle belongs to the caller here, so BBXUnConnect is followed by a separate FileClose.
  ASSERT_EQ(c.BBXConnect(nullptr, f, 0, nullptr, 0), 1);
  EXPECT_EQ(c.SetItemOrder(2, 1, 77), 0);  // not in order mode
  c.StartOrderMode();
  // The arguments are block index, order word and value: block 2 is the record with id 30, whose
  // word 1 becomes 77 in the entries below.
  EXPECT_EQ(c.SetItemOrder(2, 1, 77), 1);
  EXPECT_EQ(c.SetItemOrder(0, 1, -5), 1);
  EXPECT_EQ(c.SetItemOrder(0, 2, 1), 0);  // two order words only
  EXPECT_EQ(c.SetItemOrder(3, 0, 1), 0);  // no such record
  EXPECT_EQ(c.StopOrderMode(), 1);
  c.BBXUnConnect();
  FileClose(f);
  EXPECT_EQ(Entries("out.bbx"), (std::vector<std::vector<int32_t>>{{0, 2, -5}, {10, 2, 0}, {30, 15, 77}}));

  // Through a read-only handle the values cannot be written, and that is what is answered.
  f = c.BBXConnectToFile(nullptr, Path("out.bbx").c_str(), nullptr, 1, nullptr, 0);
  ASSERT_NE(f, kNoFile);
  c.StartOrderMode();
  // Setting the value succeeds even though the file cannot take it; the failure shows when
  // StopOrderMode writes, so that result has to be checked.
  EXPECT_EQ(c.SetItemOrder(1, 1, 5), 1);
  EXPECT_EQ(c.StopOrderMode(), 0);
  c.BBXUnConnectFile(f, nullptr);
  EXPECT_EQ(Entries("out.bbx")[1], (std::vector<int32_t>{10, 2, 0}));
}

TEST_F(BBXContainerTest, IdsAndBlockIndexesConvertIntoEachOther) {
  // The text has 9 before 5, but blocks are sorted by id: 5 becomes block 0 and 9 block 1.
  ASSERT_EQ(Create(WriteFile("two.txt", "(Cmp:(GlobID: 9))(Cmp:(GlobID: 5))")), 1);
  BBXContainer c;
  const FileHandle f = c.BBXConnectToFile(nullptr, Path("out.bbx").c_str(), nullptr, 1, nullptr, 0);
  ASSERT_NE(f, kNoFile);
  ExDataBlock ids;
  ExDataBlock indexes;
  ExDataBlock back;
  ASSERT_EQ(ids.Create(nullptr, 64, 4, Path("work/ids").c_str()), 1);
  ASSERT_EQ(indexes.Create(nullptr, 64, 4, Path("work/indexes").c_str()), 1);
  ASSERT_EQ(back.Create(nullptr, 64, 4, Path("work/back").c_str()), 1);
  int32_t missing = -1;
  // The result is the index of the last entry made, so no ids give -1.
  EXPECT_EQ(c.ConvertToHandlers(&indexes, &ids, &missing), -1);  // no ids
  for (uint32_t id : {5u, 7u, 9u}) EncodeFixed32(ids.FixGetMem(), id);
  // Of 5, 7 and 9 two are found, so the last index is 1. The unknown 7 leaves no gap in the list
  // and is counted in missing.
  ASSERT_EQ(c.ConvertToHandlers(&indexes, &ids, &missing), 1);
  EXPECT_EQ(DecodeInt32(indexes.FixJumpTo(0)), 0);
  EXPECT_EQ(DecodeInt32(indexes.FixJumpTo(1)), 1);
  EXPECT_EQ(missing, 1);

  ASSERT_EQ(c.ConvertToID(&back, &indexes), 1);
  EXPECT_EQ(DecodeFixed32(back.FixJumpTo(0)), 5u);
  EXPECT_EQ(DecodeFixed32(back.FixJumpTo(1)), 9u);
  EncodeInt32(indexes.FixGetMem(), 7);
  // Empties the list first; otherwise the new ids would follow the two from the call above.
  back.Reset(4);
  ASSERT_EQ(c.ConvertToID(&back, &indexes), 2);
  // Block 7 does not exist. Unlike an unknown id it keeps its place, marked 0xFFFFFFFF, so
  // positions in the two lists still correspond.
  EXPECT_EQ(DecodeFixed32(back.FixJumpTo(2)), 0xFFFFFFFFu);
  c.BBXUnConnectFile(f, nullptr);
}

}  // namespace
