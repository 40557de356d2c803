// Tests of ExDirManager: defaults and order, directive files, lookups through the tag stack,
// the binary form (exact bytes, round trip, damaged forms) and the export file.
#include "storage/ex_dir_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sys_message.h"
#include "storage/coding.h"
#include "storage/file_functions.h"

namespace {

// Keeps each message instead of showing it, with text and owner at the same index, so that tests
// can check how a refusal is reported. The fixture below installs it as the current receiver,
// together with cursor hooks that write to a global list. The tests fill an ExDirManager with
// defaults, single directives or directive files, then query it by name, id, handler or tag path.
// Later ones carry the table through Save, Restore and Export and compare the bytes.
class RecordingReceiver : public SysMessage {
 public:
  void StopMessage(WindowHandle owner, const char* text) override {
    texts.push_back(text);
    owners.push_back(owner);
  }
  std::vector<std::string> texts;
  std::vector<WindowHandle> owners;
};

// The hooks are free functions, so what they record lives outside the fixture and SetUp has to
// clear it for each test.
std::vector<std::string> g_cursor_calls;
// Just the address is used, as the "previous cursor" that must come back to RestoreCursor.
int g_cursor_token = 0;

void* ShowCursor(const char* name) {
  g_cursor_calls.push_back(std::string("show ") + name);
  return &g_cursor_token;
}

// "restore other" in the list would mean that the manager did not hand back the pointer ShowCursor
// gave it.
void RestoreCursor(void* previous) {
  g_cursor_calls.push_back(previous == &g_cursor_token ? "restore" : "restore other");
}

// Gives each test an empty folder, a recording receiver and recording cursor hooks, and offers
// helpers that open and close the files around Save and Restore.
class ExDirManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    dir_ = ::testing::TempDir() + "ex_dir_manager_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The receiver installed before is kept, because receiver_ dies with the fixture and must not
    // stay the current one.
    previous_ = set_current_SysMessage(&receiver_);
    g_cursor_calls.clear();
    ExDirCursorHooks hooks;
    hooks.show = ShowCursor;
    hooks.restore = RestoreCursor;
    SetExDirCursorHooks(hooks);
  }
  void TearDown() override {
    SetExDirCursorHooks(ExDirCursorHooks());
    set_current_SysMessage(previous_);
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Binary mode keeps CR, LF and NUL bytes as given. The temporary stream closes at the end of its
  // statement, so the file is complete when the path is returned.
  std::string WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Saves the manager into a new file behind a prefix; gives the offset.
  int32_t SaveTo(const ExDirManager& m, const std::string& name, const std::string& prefix = "") {
    FileHandle f = FileCreate(Path(name).c_str());
    EXPECT_NE(f, kNoFile);
    if (!prefix.empty()) {
      EXPECT_EQ(FileWrite(f, prefix.data(), static_cast<uint32_t>(prefix.size())),
                static_cast<int32_t>(prefix.size()));
    }
    // Save writes at the current position and returns where the table begins, so an 18-byte prefix
    // gives 18. Restore needs that same offset.
    const int32_t at = m.Save(f);
    FileClose(f);
    return at;
  }
  int RestoreFrom(ExDirManager* m, const std::string& name, int32_t offset) {
    FileHandle f = FileOpenExisting(Path(name).c_str(), 1, 1);
    EXPECT_NE(f, kNoFile);
    // The address of owner_ serves as the window handle, which lets a test check that a message
    // went to the owner passed in.
    const int result = m->Restore(&owner_, f, offset);
    FileClose(f);
    return result;
  }
  static std::vector<std::string> Names(const ExDirManager& m) {
    std::vector<std::string> names;
    char full[kDirFullNameSize];
    // GetMaxDirective gives the last index, not a count, hence the <=. An empty table gives -1 and
    // the loop does not run.
    for (int i = 0; i <= m.GetMaxDirective(); ++i) {
      EXPECT_EQ(m.GetDirNameByHandler(static_cast<uint16_t>(i), full, nullptr), 1);
      names.push_back(full);
    }
    return names;
  }

  std::string dir_;
  RecordingReceiver receiver_;
  SysMessage* previous_ = nullptr;
  // Its value is not used; it merely supplies a distinct address.
  int owner_ = 0;
};

TEST_F(ExDirManagerTest, DefaultsAreSixteenDirectivesInByteOrder) {
  ExDirManager m;
  EXPECT_EQ(m.GetMaxDirective(), -1);
  // Set beforehand to show that SetDefaults clears the filter.
  m.SetParamFilter("EN");
  EXPECT_EQ(m.SetDefaults(), 1);
  EXPECT_STREQ(m.GetParamFilter(), "");
  // A handler is the index in this order. "Setup.Version" comes before "SetupLoaded" because '.'
  // has a lower byte value than 'L'.
  EXPECT_EQ(Names(m), (std::vector<std::string>{
                          "Setup", "Setup.Check", "Setup.CreateBy", "Setup.Date", "Setup.Define",
                          "Setup.Define.FullKey", "Setup.Define.ID", "Setup.MaxBlock", "Setup.Message",
                          "Setup.ProcName", "Setup.StartLabel", "Setup.StopLabel", "Setup.Version",
                          "SetupLoaded", "StartProc", "StopProc"}));
  EXPECT_EQ(m.GetDirID("Setup.Version"), 12);
  EXPECT_EQ(m.GetDirID("StopProc"), 999);
  // A name must match whole and in the same case: neither a cut name nor "setup" finds an entry.
  EXPECT_EQ(m.GetDirID("Setup.Versio"), -1);
  EXPECT_EQ(m.GetDirID("setup"), -1);
  EXPECT_EQ(m.GetDirHand("Setup.Define.ID"), 6);
  EXPECT_EQ(m.GetDirHand("Nothing"), kNoDirHandler);
  // GetDirHandler looks up by id, GetDirHand by name. Id 997 belongs to "SetupLoaded", the entry
  // at index 13.
  EXPECT_EQ(m.GetDirHandler(997), 13);
  EXPECT_EQ(m.GetDirHandler(1), kNoDirHandler);
  EXPECT_EQ(m.GetDirIDByHandler(12), 12);
  EXPECT_EQ(m.GetDirIDByHandler(kNoDirHandler), -1);
  // The last handler is 15, so 16 is the first one out of range.
  EXPECT_EQ(m.GetDirIDByHandler(16), -1);

  char full[kDirFullNameSize] = "x";
  char short_name[kDirShortNameSize] = "x";
  EXPECT_EQ(m.GetDirName(22, full, short_name), 1);
  EXPECT_STREQ(full, "Setup.Define.FullKey");
  // The short name is the part behind the last dot; a name without a dot, such as "Setup", is its
  // own short name.
  EXPECT_STREQ(short_name, "FullKey");
  EXPECT_EQ(m.GetDirName(4242, full, short_name), 0);
  EXPECT_EQ(m.GetDirNameByHandler(kNoDirHandler, full, short_name), 0);
  EXPECT_STREQ(full, "");
  EXPECT_STREQ(short_name, "");
  // Either buffer may be null when the caller does not want that name.
  EXPECT_EQ(m.GetDirNameByHandler(0, nullptr, short_name), 1);
  EXPECT_STREQ(short_name, "Setup");
}

// Insertion moves later entries: "B" with id 1001 has handler 0 after the first call and handler 2
// at the end. A handler taken before an insertion may therefore mean another directive afterwards.
TEST_F(ExDirManagerTest, AddedDirectivesGoBehindEqualNamesInUnsignedOrder) {
  ExDirManager m;
  EXPECT_EQ(m.AddDirective(1001, "B"), 1);
  // Compared as signed characters this byte would sort below 'A', so the order depends on an
  // unsigned comparison.
  EXPECT_EQ(m.AddDirective(1002, "\xC0"), 1);  // above every ASCII byte
  EXPECT_EQ(m.AddDirective(1003, "A"), 1);
  EXPECT_EQ(m.AddDirective(1004, "B"), 1);
  EXPECT_EQ(m.AddDirective(1005, "AB"), 1);  // a prefix sorts first
  EXPECT_EQ(Names(m), (std::vector<std::string>{"A", "AB", "B", "B", "\xC0"}));
  EXPECT_EQ(m.GetDirIDByHandler(2), 1001);
  EXPECT_EQ(m.GetDirIDByHandler(3), 1004);
  EXPECT_EQ(m.GetDirID("\xC0"), 1002);
  // Names beyond the table's texts are refused whole.
  EXPECT_EQ(m.AddDirective(1006, std::string(80, 'n').c_str()), 0);
  // The short name holds at most 23 characters: 24 behind the dot are refused here, 23 are
  // accepted below.
  EXPECT_EQ(m.AddDirective(1007, ("A." + std::string(24, 's')).c_str()), 0);
  EXPECT_EQ(m.AddDirective(1008, ""), 0);
  EXPECT_EQ(m.AddDirective(1009, std::string(79, 'n').c_str()), 0);  // its short name is all of it
  EXPECT_EQ(m.AddDirective(1010, ("P." + std::string(23, 's')).c_str()), 1);
  // Five entries were there before, and one of the five long or empty names was accepted, which
  // makes six entries and last index 5.
  EXPECT_EQ(m.GetMaxDirective(), 5);
}

TEST_F(ExDirManagerTest, DirectiveLines) {
  struct Case {
    const char* line;
    int result;
    const char* full;  // the directive added, or null
    int32_t id;
    const char* message;  // or null
  };
  // One character more than the 79 that a full name can hold.
  const std::string long_name = std::string(80, 'n') + "=2000";
  // "A=" and 254 digits make 256 characters, a line length that is refused without a message.
  const std::string long_line = "A=" + std::string(254, '1');
  // Spaces and CRs are dropped wherever they stand, a tab is kept, and '=' signs behind the first
  // are skipped, so "10=05" reads as 1005. The number ends at the first other character and stops
  // at INT32_MAX when too large. A line without a name succeeds but adds nothing. The lowest id
  // accepted is 1001; a missing number counts as 0 and is refused.
  const Case cases[] = {
      {"Company.Address.City = 1005", 1, "Company.Address.City", 1005, nullptr},
      {" Cmp . Sign\r = 1001 \r", 1, "Cmp.Sign", 1001, nullptr},
      {"Name=1001", 1, "Name", 1001, nullptr},
      {"Plus=+1002x7", 1, "Plus", 1002, nullptr},
      {"Eq=10=05", 1, "Eq", 1005, nullptr},
      {"\tTab=1003", 1, "\tTab", 1003, nullptr},
      {"", 1, nullptr, 0, nullptr},
      {" \r  ", 1, nullptr, 0, nullptr},
      {"=1005", 1, nullptr, 0, nullptr},
      {"Name=1000", 0, nullptr, 0, "Directive ID can NOT be lover then 1000!\nFull Command: Name\nID: 1000"},
      {"Neg=-2000", 0, nullptr, 0, "Directive ID can NOT be lover then 1000!\nFull Command: Neg\nID: -2000"},
      {"NoId", 0, nullptr, 0, "Directive ID can NOT be lover then 1000!\nFull Command: NoId\nID: 0"},
      {"Big=99999999999", 1, "Big", INT32_MAX, nullptr},
      {long_name.c_str(), 0, nullptr, 0,
       "Dir.Mgr. - Directive name too long!\nFull Command: " "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"},
      {long_line.c_str(), 0, nullptr, 0, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    // A new manager for each row keeps the last index at 0 or -1, whatever the rows before it
    // added.
    ExDirManager m;
    // The receiver is shared by all rows, so the texts of the row before must go first.
    receiver_.texts.clear();
    EXPECT_EQ(m.DecodeDirective(k.line), k.result);
    if (k.full != nullptr) {
      ASSERT_EQ(m.GetMaxDirective(), 0);
      EXPECT_EQ(m.GetDirID(k.full), k.id);
    } else {
      EXPECT_EQ(m.GetMaxDirective(), -1);
    }
    if (k.message != nullptr) {
      EXPECT_EQ(receiver_.texts, std::vector<std::string>{k.message});
    } else {
      EXPECT_TRUE(receiver_.texts.empty());
    }
  }
}

TEST_F(ExDirManagerTest, LoadingAFileAddsItsLinesAndStopsAtTheFirstBadOne) {
  ExDirManager m;
  m.SetDefaults();
  // Mixes CR LF and LF endings, an empty line, a line without a name and a last line without an
  // ending. Three directives join the 16 defaults, so the last index goes from 15 to 18.
  const std::string good = WriteFile("good.txt", "Company.Address.City = 1005\r\n\r\n=1\nCmp.Sign.Country=1010\nLast = 1020");
  EXPECT_EQ(m.LoadDirectives(good.c_str()), 1);
  EXPECT_EQ(m.GetMaxDirective(), 18);
  char full[kDirFullNameSize];
  char short_name[kDirShortNameSize];
  ASSERT_EQ(m.GetDirName(1005, full, short_name), 1);
  EXPECT_STREQ(full, "Company.Address.City");
  EXPECT_STREQ(short_name, "City");
  EXPECT_EQ(m.GetDirID("Last"), 1020);
  EXPECT_EQ(g_cursor_calls, (std::vector<std::string>{"show BbeWaitCur", "restore"}));
  EXPECT_TRUE(receiver_.texts.empty());

  g_cursor_calls.clear();
  const std::string bad = WriteFile("bad.txt", "Kept=1001\nName=1000\nLost=1002\n");
  EXPECT_EQ(m.LoadDirectives(bad.c_str()), 0);
  // Loading is not undone on failure: lines before the bad one stay in the table, and those behind
  // it are not read.
  EXPECT_EQ(m.GetDirID("Kept"), 1001);
  EXPECT_EQ(m.GetDirID("Lost"), -1);
  EXPECT_EQ(receiver_.texts,
            std::vector<std::string>{"Directive ID can NOT be lover then 1000!\nFull Command: Name\nID: 1000"});
  // The cursor is restored on the failing path as well.
  EXPECT_EQ(g_cursor_calls, (std::vector<std::string>{"show BbeWaitCur", "restore"}));

  receiver_.texts.clear();
  g_cursor_calls.clear();
  const std::string missing = Path("missing.txt");
  EXPECT_EQ(m.LoadDirectives(missing.c_str()), 0);
  EXPECT_EQ(receiver_.texts, std::vector<std::string>{missing});
  // A file that cannot be opened is reported, by its path alone, before the waiting cursor is
  // shown.
  EXPECT_TRUE(g_cursor_calls.empty());

  // A NUL byte ends the text: what comes before it is still taken.
  const std::string nul = WriteFile("nul.txt", std::string("Before=1030\nHalf=1031\0After=1032\n", 33));
  // The length 33 is given because a plain literal would end at the NUL: 12 bytes for the first
  // line, 9 for "Half=1031", 1 for the NUL and 11 for the last line. "Half" has no line ending but
  // still counts as a line.
  EXPECT_EQ(m.LoadDirectives(nul.c_str()), 1);
  EXPECT_EQ(m.GetDirID("Half"), 1031);
  EXPECT_EQ(m.GetDirID("After"), -1);
}

TEST_F(ExDirManagerTest, AFullTableTakesNoMore) {
  ExDirManager m;
  std::string text;
  // Entry i gets id 2000 + i, so D589 must have id 2589. The id is checked by name because sorting
  // by bytes puts "D10" before "D2", and the handlers do not follow i.
  for (int i = 0; i < kMaxDirectives; ++i) text += "D" + std::to_string(i) + "=" + std::to_string(2000 + i) + "\n";
  text += "\n";  // an empty line is still fine
  EXPECT_EQ(m.LoadDirectives(WriteFile("full.txt", text).c_str()), 1);
  EXPECT_EQ(m.GetMaxDirective(), kMaxDirectives - 1);
  EXPECT_EQ(m.GetDirID("D589"), 2589);
  EXPECT_EQ(m.DecodeDirective("One=3000"), 0);
  EXPECT_EQ(receiver_.texts, std::vector<std::string>{"Dir.Mgr. - Too many Directives"});
  EXPECT_EQ(m.AddDirective(3001, "Two"), 0);
  EXPECT_EQ(m.GetMaxDirective(), kMaxDirectives - 1);
}

TEST_F(ExDirManagerTest, PathsAreBuiltFromThePushedTags) {
  ExDirManager m;
  m.AddDirective(1001, "Cmp.Sign.Country");
  m.AddDirective(1002, "Country");
  int handler = 0;
  // The pointer is stored and compared but not called, so the address of any local variable will
  // do.
  m.SetDirProc("Cmp.Sign.Country", reinterpret_cast<BBEExDirProcess*>(&handler));
  // Setting a process for an unknown name adds no directive.
  m.SetDirProc("Absent", reinterpret_cast<BBEExDirProcess*>(&handler));
  // With no tags pushed, the path is the bare name.
  EXPECT_EQ(m.GetDirIDEx("Country"), 1002);
  EXPECT_EQ(m.GetDirProcEx("Country"), nullptr);
  m.Push("Cmp");
  m.Push("Sign");
  // The tags and the name are joined by dots into "Cmp.Sign.Country".
  EXPECT_EQ(m.GetDirIDEx("Country"), 1001);
  EXPECT_EQ(m.GetDirProcEx("Country"), reinterpret_cast<BBEExDirProcess*>(&handler));
  EXPECT_EQ(m.GetDirProc("Cmp.Sign.Country"), reinterpret_cast<BBEExDirProcess*>(&handler));
  EXPECT_EQ(m.GetDirIDEx("City"), -1);
  m.Pop();
  // The path is now "Cmp.Country", which is not in the table. The lookup does not fall back to the
  // bare "Country", although that exists.
  EXPECT_EQ(m.GetDirIDEx("Country"), -1);

  // A tag the stack cannot keep blocks paths until it is popped again.
  m.Push(std::string(24, 't').c_str());
  // The 24-character tag is too long to keep but still counts as a level, so the one Pop below
  // removes it and leaves "Cmp" in place.
  EXPECT_EQ(m.GetDirIDEx("Country"), -1);
  m.Pop();
  m.Push("Sign");
  EXPECT_EQ(m.GetDirIDEx("Country"), 1001);
  m.Pop();
  m.Pop();
  m.Pop();  // one more than pushed: nothing happens
  EXPECT_EQ(m.GetDirIDEx("Country"), 1002);

  // Paths longer than a full name, and tags beyond the stack's depth.
  m.AddDirective(1003, (std::string(70, 'a') + ".Country").c_str());
  m.Push(std::string(23, 'a').c_str());
  m.Push(std::string(23, 'a').c_str());
  m.Push(std::string(23, 'a').c_str());
  m.Push("a");
  // Three tags of 23, one of 1, four dots and "Country" make 69 + 1 + 4 + 7 = 81 characters,
  // beyond the 79 of a full name.
  EXPECT_EQ(m.GetDirIDEx("Country"), -1);
  for (int i = 0; i < 4; ++i) m.Pop();
  // Pushes beyond the depth are counted too, so an equal number of pops brings the stack back to
  // empty.
  for (int i = 0; i < kDirStackSize + 2; ++i) m.Push("x");
  EXPECT_EQ(m.GetDirIDEx("Country"), -1);
  for (int i = 0; i < kDirStackSize + 2; ++i) m.Pop();
  EXPECT_EQ(m.GetDirIDEx("Country"), 1002);
}

// Unlike a directive name, which is refused when too long, the filter is shortened. Null empties
// it.
TEST_F(ExDirManagerTest, TheFilterIsCutTo31Characters) {
  ExDirManager m;
  m.SetParamFilter(std::string(40, 'r').c_str());
  EXPECT_EQ(std::string(m.GetParamFilter()), std::string(31, 'r'));
  m.SetParamFilter(nullptr);
  EXPECT_STREQ(m.GetParamFilter(), "");
}

TEST_F(ExDirManagerTest, TheBinaryFormHasItsBytes) {
  ExDirManager m;
  m.AddDirective(1001, "A.B");
  // AddDirective takes ids below 1001, even negative ones; the lower limit belongs to decoding a
  // line.
  m.AddDirective(-3, "Z");
  ASSERT_EQ(SaveTo(m, "small.dex"), 0);
  std::string expected(32, '\0');
  // The label with its CR LF fills 22 of the 32 header bytes, and the other 10 stay zero.
  expected.replace(0, 22, "Dir. Manager 06-1999\r\n");
  expected += std::string("\x01\x00", 2);                            // last index 1
  // An entry takes 8 bytes, low byte first: a 32-bit id (0x3E9 is 1001), then the 16-bit lengths
  // of the full and the short name, without their NULs.
  expected += std::string("\xE9\x03\x00\x00\x03\x00\x01\x00", 8);  // 1001, 3, 1
  expected += std::string("\xFD\xFF\xFF\xFF\x01\x00\x01\x00", 8);  // -3, 1, 1
  // The names follow all the entries, full then short for each one, every name with its NUL. The
  // file is 32 + 2 + 16 + 10 = 60 bytes long.
  expected += std::string("A.B\0B\0Z\0Z\0", 10);
  EXPECT_EQ(ReadFile("small.dex"), expected);
}

TEST_F(ExDirManagerTest, ASavedTableIsRestoredToTheSameBytes) {
  ExDirManager m;
  m.SetDefaults();
  m.LoadDirectives(WriteFile("dirs.txt", "Company.Address.City=1005\nCompany.Name=1001\nX=1002\n").c_str());
  int handler = 0;
  m.SetDirProc("X", reinterpret_cast<BBEExDirProcess*>(&handler));
  const int32_t at = SaveTo(m, "first.bin", "some leading bytes");
  ASSERT_EQ(at, 18);

  ExDirManager r;
  // The entry, the tag and the filter give Restore something to replace, so the checks below can
  // tell whether old state is left.
  r.AddDirective(4000, "Replaced");
  r.Push("Cmp");
  r.SetParamFilter("RU");
  ASSERT_EQ(RestoreFrom(&r, "first.bin", at), 1);
  EXPECT_EQ(Names(r), Names(m));
  EXPECT_EQ(r.GetDirID("Replaced"), -1);
  // If "Cmp" were still on the stack, the path would be "Cmp.Company.Name" and give -1.
  EXPECT_EQ(r.GetDirIDEx("Company.Name"), 1001);  // the stack is empty again
  EXPECT_STREQ(r.GetParamFilter(), "");
  // The process pointer is not part of the saved form, so it has to be set again after a restore.
  EXPECT_EQ(r.GetDirProc("X"), nullptr);
  char short_name[kDirShortNameSize];
  ASSERT_EQ(r.GetDirName(1005, nullptr, short_name), 1);
  EXPECT_STREQ(short_name, "City");

  ASSERT_EQ(SaveTo(r, "second.bin", "some leading bytes"), at);
  // Both files carry the same prefix, so they can be compared whole.
  EXPECT_EQ(ReadFile("second.bin"), ReadFile("first.bin"));
  // The restored table has the room of a new one.
  for (int i = r.GetMaxDirective() + 1; i < kMaxDirectives; ++i) EXPECT_EQ(r.AddDirective(5000 + i, "More"), 1);
  EXPECT_EQ(r.AddDirective(9999, "More"), 0);
}

TEST_F(ExDirManagerTest, DamagedFormsAreRefusedAndLeaveTheManagerEmpty) {
  ExDirManager source;
  source.AddDirective(1001, "A.B");
  source.AddDirective(1002, "C");
  ASSERT_EQ(SaveTo(source, "good.dex"), 0);
  const std::string good = ReadFile("good.dex");
  ExDirManager empty;
  // An empty table can be saved, with last index -1, but Restore refuses it as an error.
  ASSERT_EQ(SaveTo(empty, "empty.dex"), 0);

  const char* no_label = "DirManager::Restore NO Label in defined position!";
  const char* error = "Err. restoring Dir.Manager!";
  // Works on a copy, so every row starts from the undamaged bytes and changes a single 16-bit
  // field.
  auto patched16 = [&](size_t at, uint16_t value) {
    std::string b = good;
    EncodeFixed16(b.data() + at, value);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
    int32_t offset;
    const char* message;
  };
  // The last index is at 32 and the first entry at 34, with its full length at 38 and short length
  // at 40. A cut at 33 leaves half of the index and counts as a missing label, while a cut at 40
  // lies inside the first entry and gives the general error. 0x8000 reads as a negative index, and
  // length 2 disagrees with the three characters of "A.B".
  const Case cases[] = {
      {"empty table", ReadFile("empty.dex"), 0, error},
      {"wrong offset", good, 1, no_label},
      {"past the end", good, static_cast<int32_t>(good.size()), no_label},
      {"header cut", good.substr(0, 33), 0, no_label},
      {"count of 590", patched16(32, 590), 0, error},
      {"negative count", patched16(32, 0x8000), 0, error},
      {"count beyond the entries", patched16(32, 40), 0, error},
      {"entries cut", good.substr(0, 40), 0, error},
      {"names cut", good.substr(0, good.size() - 1), 0, error},
      {"full name too long", patched16(34 + 4, 200), 0, error},
      {"short name too long", patched16(34 + 6, 24), 0, error},
      {"length not matching the name", patched16(34 + 4, 2), 0, error},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    WriteFile("bad.dex", k.bytes);
    ExDirManager r;
    // The manager starts with the defaults, so last index -1 afterwards shows that a refused
    // restore also discards the old table.
    r.SetDefaults();
    receiver_.texts.clear();
    receiver_.owners.clear();
    EXPECT_EQ(RestoreFrom(&r, "bad.dex", k.offset), 0);
    EXPECT_EQ(r.GetMaxDirective(), -1);
    EXPECT_EQ(receiver_.texts, std::vector<std::string>{k.message});
    EXPECT_EQ(receiver_.owners, std::vector<WindowHandle>{&owner_});
  }
}

TEST_F(ExDirManagerTest, ExportListsTheDirectivesFrom1000) {
  ExDirManager m;
  m.SetDefaults();
  m.AddDirective(1000, "Company");
  m.AddDirective(1005, "Company.Address.City");
  // By name this would be the first line, but its id is below 1000, as are those of the defaults,
  // so it is left out.
  m.AddDirective(-7, "Aaa");
  EXPECT_EQ(m.Export(nullptr, Path("dirs.exp").c_str()), 1);
  // Names are padded with spaces to 80 columns: 7 + 73 and 20 + 60.
  const std::string expected = "Company" + std::string(73, ' ') + " = 1000\r\n" + "Company.Address.City" +
                               std::string(60, ' ') + " = 1005\r\n";
  EXPECT_EQ(ReadFile("dirs.exp"), expected);
  // The export file reads back as a directive file (ids above 1000 only).
  ExDirManager back;
  // Decoding drops the padding and the CR that is left when a line is split at its LF. "Company"
  // would not come back this way, because its id 1000 is refused when a line is decoded.
  EXPECT_EQ(back.DecodeDirective(("Company.Address.City" + std::string(60, ' ') + " = 1005\r").c_str()), 1);
  EXPECT_EQ(back.GetDirID("Company.Address.City"), 1005);

  const std::string unwritable = Path("no/such/folder/dirs.exp");
  EXPECT_EQ(m.Export(&owner_, unwritable.c_str()), 0);
  EXPECT_EQ(receiver_.texts, std::vector<std::string>{unwritable});
  // The folder holds dirs.exp alone, so the failed export left nothing behind in it.
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(dir_), {}).size(), 1u);
}

}  // namespace
