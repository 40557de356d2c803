// Tests of the bracketed record reader: records into lists (escapes, blanks, skipped elements,
// the language filter), its error reports and nesting bound, handler mode, the ".dex" form,
// record maps, printing and item copies.
#include "storage/ex_bbe_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sys_message.h"
#include "storage/file_functions.h"

namespace {

// The tests write small bracketed texts into a directory of their own, read them through one
// ExBBEProcess and compare the lists as compact strings. The fixture stores this table as the
// directive file; Read connects to a text with it, and ReadOne turns the outcome into a
// description or the last message caught by the receiver. Handler mode is checked through
// callbacks that append to one event list, so their order can be compared too. The remaining tests
// cover the saved table, record offsets, printing and copying. Each line here maps a dotted path
// to the number seen in the expected strings, so Cmp.Sign.Country appears as 1004 inside 1003.
const char kDirectives[] =
    "Cmp = 1001\n"
    "Cmp.Name = 1002\n"
    "Cmp.Sign = 1003\n"
    "Cmp.Sign.Country = 1004\n"
    "Cmp.next = 1005\n"
    "Cmp.next.Name = 1006\n";

// Keeps the messages in the order they arrive, so that a test can compare their exact text or
// require that none came.
class RecordingReceiver : public SysMessage {
 public:
  void StopMessage(WindowHandle, const char* text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

// The list as "id{item,...}", a value as "id[language]:text" (no brackets for language 0).
std::string Describe(ExBBEList* list) {
  // The list's own cursor does the walking, so after a call it stands behind the last item; a
  // caller that needs a current item must position the list again.
  std::string s = std::to_string(list->GetListDirID()) + "{";
  bool first = true;
  for (int32_t n = list->GetFirst(); n != -1; n = list->GetNext()) {
    if (!first) s += ",";
    first = false;
    if (list->IsList()) {
      // The sub-list gets its own object and cursor, so the recursion does not disturb the
      // position of the outer list and GetNext goes on behind it.
      ExBBEList sub;
      list->GetSubList(&sub);
      s += Describe(&sub);
      continue;
    }
    s += std::to_string(list->GetDirID());
    if (list->GetLang() != 0) s += "[" + std::to_string(list->GetLang()) + "]";
    // The buffer has one byte more than the reported length, and going through c_str() cuts the
    // result at the first zero byte, so no padding gets into the comparison.
    std::string text(static_cast<size_t>(list->GetValueLength()) + 1, '\0');
    list->GetValue(text.data(), static_cast<int32_t>(text.size()));
    s += ":" + std::string(text.c_str());
  }
  return s + "}";
}

class ExBBEProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // files; leftovers under the same name are removed first.
    dir_ = ::testing::TempDir() + "ex_bbe_process_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // The receiver is installed before On, so a message raised while the process starts is
    // recorded as well.
    previous_ = set_current_SysMessage(&receiver_);
    ASSERT_EQ(process_.On(nullptr, dir_.c_str()), 1);
    directives_ = WriteFile("dirs.txt", kDirectives);
  }
  void TearDown() override {
    // The process lets go of its files before the directory is removed, and the former receiver is
    // put back because receiver_ dies with the fixture.
    process_.UnConnect();
    process_.Off();
    set_current_SysMessage(previous_);
    std::filesystem::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string WriteFile(const std::string& name, const std::string& bytes) const {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before the path is handed out. Binary mode keeps \r\n as written, which the offset checks
    // rely on.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Connects to the text and reads its first record; gives Connect's answer.
  int Read(const std::string& text, ExBBEList* list, const char* filter = nullptr) {
    // The text goes into in.txt on each call, replacing the one before; a test can reconnect to it
    // under that name.
    const std::string input = WriteFile("in.txt", text);
    return process_.Connect(list, input.c_str(), directives_.c_str(), nullptr, filter);
  }

  // The description of the text's first record, or "error: <message>".
  std::string ReadOne(const std::string& text, const char* filter = nullptr) {
    // Messages of an earlier read are dropped, so back() below can only be one from this text.
    receiver_.texts.clear();
    ExBBEList list;
    const int ok = Read(text, &list, filter);
    // A failure must show in three places: the answer is not 1, RecordFailed is set and the list
    // is left invalid. Plain end of input is not a failure, so a text without a record does not
    // belong here.
    if (ok != 1) {
      EXPECT_TRUE(process_.RecordFailed()) << text;
      EXPECT_FALSE(list.Valid());
      return "error: " + (receiver_.texts.empty() ? std::string("(none)") : receiver_.texts.back());
    }
    EXPECT_TRUE(receiver_.texts.empty()) << text;
    // A record can be read successfully and still give no list, as "(Rem: a whole record)" does;
    // that is "(none)" and not an error.
    return list.Valid() ? Describe(&list) : "(none)";
  }

  std::string dir_;
  std::string directives_;
  RecordingReceiver receiver_;
  SysMessage* previous_ = nullptr;
  ExBBEProcess process_;
};

// Text before the first bracket is skipped, a record may span lines, and the byte 0x1A ends the
// input, so the complete record behind it is not read.
TEST_F(ExBBEProcessTest, ReadsRecordAfterRecordUntilTheInputEnds) {
  ExBBEList list;
  ASSERT_EQ(Read("Header line /of the file/\r\n(Cmp:(Name[ru]: Ivan  ))\r\n"
                 "(Cmp:\r\n  (Sign:\r\n    (Country: RU))\r\n  (Name: Petr))\r\n"
                 "\x1A(Cmp:(Name: after the end))",
                 &list),
            1);
  EXPECT_EQ(Describe(&list), "1001{1002[18]:Ivan}");
  ASSERT_EQ(process_.GetNextBlock(&list), 1);
  EXPECT_EQ(Describe(&list), "1001{1003{1004:RU},1002:Petr}");
  // The answer 0 alone is ambiguous; RecordFailed being false is what tells the end of the input
  // from a broken record.
  EXPECT_EQ(process_.GetNextBlock(&list), 0);
  EXPECT_FALSE(process_.RecordFailed());
  EXPECT_FALSE(list.Valid());
  // Back to a record by its offset.
  ASSERT_EQ(process_.ReConnect(&list, 53, Path("in.txt").c_str()), 1);
  // Offset 53 is the 27 bytes of the header line plus the 26 of the first record, both counted
  // with their \r\n.
  EXPECT_EQ(Describe(&list), "1001{1003{1004:RU},1002:Petr}");
}

// Codes in angle brackets are decimal: <40> gives "(" and <065> gives "A", while <1234> and <x>
// stay as text. Runs of blanks, tabs and line ends shrink to one blank, and "<>" ends the value,
// so "ab<>cd" reads as "ab". Balanced brackets inside a value are kept.
TEST_F(ExBBEProcessTest, ValuesAndElementsReadAsTheFormSays) {
  const struct {
    const char* text;
    // A nameless element takes the "next" entry of its parent, hence 1005{1006:a}. Rem elements
    // and empty values leave no item, blanks inside a name are ignored, and stray text after an
    // element ends the list. "(Cmp:)" gives no list at all, but "(Cmp: ())" gives an empty one.
    const char* read;
  } cases[] = {
      {"(Cmp:(Name[ru]: Ivan  ))", "1001{1002[18]:Ivan}"},
      {"(Cmp:(Rem: any (text))(Name: A))", "1001{1002:A}"},
      {"(Cmp:(Rem)(Name: A)(Rem: (x)))", "1001{1002:A}"},
      {"(Cmp:(Name: <40>x<41>))", "1001{1002:(x)}"},
      {"(Cmp:(Name: <1234>))", "1001{1002:<1234>}"},
      {"(Cmp:(Name: a <1) b))", "1001{1002:a <1) b}"},
      {"(Cmp:(Name: a<x>))", "1001{1002:a<x>}"},
      {"(Cmp:(Name: <065><066>c))", "1001{1002:ABc}"},
      {"(Cmp:(Name: a   b\t\r\n  c))", "1001{1002:a b c}"},
      {"(Cmp:(Name: x(y)z))", "1001{1002:x(y)z}"},
      {"(Cmp:(Name: ab<>cd))", "1001{1002:ab}"},
      {"(Cmp:(Name:)(Name )(Name: b))", "1001{1002:b}"},
      {"(Cmp:((Name: a)))", "1001{1005{1006:a}}"},
      {"(Cmp:(Na me[ r u ]: v))", "1001{1002[18]:v}"},
      {"(Cmp:(Name[]: v)(Name[xx]: w))", "1001{1002:v,1002:w}"},
      {"(Cmp:(Name: a) junk (Name: b))", "1001{1002:a}"},
      {"(Cmp:)", "(none)"},
      {"(Cmp: ())", "1001{}"},
      {"(Rem: a whole record)", "(none)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadOne(c.text), c.read) << c.text;
}

TEST_F(ExBBEProcessTest, TheLanguageFilterSkipsOtherParameters) {
  // The filter matches without regard to case, so "RU" accepts [Ru]. The element without a
  // language passes as well; just the one marked with another language is dropped.
  EXPECT_EQ(ReadOne("(Cmp:(Name[en]: x)(Name[Ru]: y)(Name: z))", "RU"), "1001{1002[18]:y,1002:z}");
  EXPECT_EQ(ReadOne("(Cmp:(Name[en]: x)(Name[Ru]: y)(Name: z))"), "1001{1002[2]:x,1002[18]:y,1002:z}");
  // A skipped element may hold lists.
  EXPECT_EQ(ReadOne("(Cmp:(Sign[de]:(Country: DE))(Name: z))", "ru"), "1001{1002:z}");
}

// A name or parameter of 32 characters is refused and its message quotes the first 31. Directives
// are looked up by their whole path, so Name is unexpected under Sign although Cmp.Name exists.
// For an unfinished record the message names the innermost element still open: Name, Cmp or Rem.
TEST_F(ExBBEProcessTest, ErrorsStopTheRecordWithTheirMessage) {
  const std::string tag32(32, 'T');
  const std::string parameter32(32, 'p');
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"(Cmp:(" + tag32 + ": x))", "Directive is too large - \n" + tag32.substr(0, 31)},
      {"(Cmp:(Name[" + parameter32 + "]: x))", "Parameter is too large - \n" + parameter32.substr(0, 31)},
      {"(Cmp:(Nom: x))", "Unexpected directive:\n\n'Nom'"},
      {"(Cmp:(Sign:(Name: x)))", "Unexpected directive:\n\n'Name'"},
      {"(Firm:(Name: x))", "Unexpected directive:\n\n'Firm'"},
      {"(Cmp:(Name", "Unexpected end of record - \nName"},
      {"(Cmp:(Name: abc", "Unexpected end of record - \nName"},
      {"(Cmp:(Name: a)", "Unexpected end of record - \nCmp"},
      {"(Cmp:(Rem: (unclosed)", "Unexpected end of record - \nRem"},
      {"(Cmp:(Name: " + std::string(32000, 'v') + "))", "Value is too large - \nName"},
  };
  // Only the first 40 characters go into the failure output, since one of the texts holds a value
  // of 32,000 bytes.
  for (const auto& c : cases) EXPECT_EQ(ReadOne(c.text), "error: " + c.message) << c.text.substr(0, 40);
  // A value of 31,999 bytes is read whole.
  const std::string longest(31999, 'v');
  // This is the other side of the limit: one byte less than the refused value of 32,000.
  EXPECT_EQ(ReadOne("(Cmp:(Name: " + longest + "))"), "1001{1002:" + longest + "}");
}

TEST_F(ExBBEProcessTest, NestingIsBoundedAndReportedWithItsLine) {
  std::string directives;
  std::string path = "L";
  // The table goes down to 40 levels, L = 2001, L.L = 2002 and so on, so the 33rd list is a known
  // directive and its refusal can come only from the nesting bound.
  for (int level = 1; level <= 40; ++level) {
    directives += path + " = " + std::to_string(2000 + level) + "\n";
    // V exists only below the 32nd L, so a text with exactly 32 lists can reach its value.
    if (level == 32) directives += path + ".V = 3000\n";
    path += ".L";
  }
  directives_ = WriteFile("deep.txt", directives);
  auto nested = [](int levels) {
    std::string text = "first line\r\nsecond line\r\n";
    for (int i = 0; i < levels; ++i) text += "(L:";
    text += "(V: x)";
    return text + std::string(static_cast<size_t>(levels), ')');
  };
  const std::string at32 = ReadOne(nested(32));
  EXPECT_EQ(at32.substr(0, 10), "2001{2002{");
  EXPECT_NE(at32.find("{3000:x}"), std::string::npos);
  EXPECT_EQ(ReadOne(nested(33)), "error: Lists nest deeper than 32 levels - \nL (line 3)");
  EXPECT_EQ(ReadOne(nested(40)), "error: Lists nest deeper than 32 levels - \nL (line 3)");
  // 10,000 levels neither crash nor get far.
  EXPECT_EQ(ReadOne(nested(10000)), "error: Lists nest deeper than 32 levels - \nL (line 3)");
}

// Records the handler calls as text.
class RecordingHandler : public BBEExDirProcess {
 public:
  // The answers tell the callbacks apart: open_list returns answer and on_value returns answer +
  // 1. With 10 for Cmp and 20 for Name, "close 10" carries back what open_list gave and "add 21"
  // what on_value gave.
  RecordingHandler(std::vector<std::string>* events, int32_t answer, bool fail_on_value = false)
      : events_(events), answer_(answer), fail_on_value_(fail_on_value) {}
  int32_t open_list(const char* tag, int32_t*, ExDirManager*) override {
    events_->push_back(std::string("open ") + tag);
    return answer_;
  }
  void add_item(int32_t item, int32_t*, ExDirManager*) override {
    events_->push_back("add " + std::to_string(item));
  }
  void close_list(int32_t list, int32_t*, ExDirManager*) override {
    events_->push_back("close " + std::to_string(list));
  }
  int32_t on_value(const char* tag, uint8_t language, const char* text, int32_t* error,
                   ExDirManager*) override {
    events_->push_back(std::string("value ") + tag + " " + std::to_string(language) + " " + text);
    // The value is recorded before the flag is set, so the event list shows the call that stopped
    // the record.
    if (fail_on_value_) *error = 1;
    return answer_ + 1;
  }

 private:
  // Borrowed from the test and shared by its handlers, which puts their calls into one common
  // order; the vector must outlive them.
  std::vector<std::string>* events_;
  int32_t answer_;
  bool fail_on_value_;
};

struct Handlers {
  RecordingHandler* cmp;
  RecordingHandler* name;
};

void Register(intptr_t user_value, ExDirManager* directives) {
  // The number passed to extrn_Connect is the address of a Handlers object in the test, which
  // therefore has to exist while the connection calls this function.
  const Handlers* h = reinterpret_cast<const Handlers*>(user_value);
  directives->SetDirProc("Cmp", h->cmp);
  directives->SetDirProc("Cmp.Name", h->name);
}

// Elements without a handler leave no events: Other is not in the table and is skipped with its
// inner brackets, and Sign is in the table but has nothing registered.
TEST_F(ExBBEProcessTest, HandlerModeCallsTheHandlersOfEachPathInOrder) {
  std::vector<std::string> events;
  RecordingHandler cmp(&events, 10);
  RecordingHandler name(&events, 20);
  Handlers handlers{&cmp, &name};
  const std::string input = WriteFile(
      "in.txt", "(Cmp:(Name[en]: A  b)(Other: ignored (x))(Sign:(Country: RU))(Name: C))(Cmp:(Name: D))");
  ASSERT_EQ(process_.extrn_Connect(input.c_str(), directives_.c_str(), reinterpret_cast<intptr_t>(&handlers),
                                   Register),
            1);
  ASSERT_EQ(process_.extrn_GetNextBlock(), 1);
  // Values reach the handler after normal reading, so "A  b" arrives as "A b" and [en] as language
  // 2.
  EXPECT_EQ(events, (std::vector<std::string>{"open Cmp", "value Name 2 A b", "add 21", "value Name 0 C",
                                              "add 21", "close 10"}));
  events.clear();
  ASSERT_EQ(process_.extrn_GetNextBlock(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"open Cmp", "value Name 0 D", "add 21", "close 10"}));
  EXPECT_EQ(process_.extrn_GetNextBlock(), 0);
  EXPECT_FALSE(process_.RecordFailed());
  EXPECT_TRUE(receiver_.texts.empty());
  // The table was saved in its binary form beside the directive file.
  EXPECT_TRUE(std::filesystem::exists(Path("dirs.dex")));

  // A handler that sets the error flag stops the record; errors of the text set it without a
  // message.
  events.clear();
  RecordingHandler failing(&events, 30, true);
  Handlers stopping{&cmp, &failing};
  ASSERT_EQ(process_.extrn_Connect(input.c_str(), directives_.c_str(), reinterpret_cast<intptr_t>(&stopping),
                                   Register),
            1);
  // Here 0 means a stopped record, as RecordFailed confirms. Neither an "add" for the refused
  // value nor a "close" for the open list follows.
  EXPECT_EQ(process_.extrn_GetNextBlock(), 0);
  EXPECT_TRUE(process_.RecordFailed());
  EXPECT_EQ(events, (std::vector<std::string>{"open Cmp", "value Name 2 A b"}));
  // Reconnecting changes only the input; the directives and handlers of the last extrn_Connect
  // stay in use.
  ASSERT_EQ(process_.extrn_ReConnect(WriteFile("bad.txt", "(Cmp:(Name: unfinished").c_str()), 1);
  EXPECT_EQ(process_.extrn_GetNextBlock(), 0);
  EXPECT_TRUE(process_.RecordFailed());
  EXPECT_TRUE(receiver_.texts.empty());
  std::string deep;
  // Fifty lists are opened and none is closed; the record has to end as a failed one.
  for (int i = 0; i < 50; ++i) deep += "(Cmp:";
  ASSERT_EQ(process_.extrn_ReConnect(WriteFile("deep.txt", deep).c_str()), 1);
  EXPECT_EQ(process_.extrn_GetNextBlock(), 0);
  EXPECT_TRUE(process_.RecordFailed());
  process_.extrn_UnConnect();
}

TEST_F(ExBBEProcessTest, TheBinaryTableIsUsedWhenItLoadsAndRefusedWhenItDoesNot) {
  ASSERT_EQ(process_.LoadDirectives(directives_.c_str()), 1);
  // The binary form takes the directive file's name with the extension dex, so dirs.txt is saved
  // as dirs.dex beside it.
  ASSERT_EQ(process_.DMgrSaveBinary(directives_.c_str()), 1);
  // The text file no longer matters once the binary form is there.
  WriteFile("dirs.txt", "Other = 1001\n");
  // Both the input and the registering function may be null when just the table is wanted. Finding
  // Cmp.Sign.Country proves that dirs.dex was used, since dirs.txt now holds only Other.
  ASSERT_EQ(process_.extrn_Connect(nullptr, directives_.c_str(), 0, nullptr), 1);
  EXPECT_EQ(process_.GetDirMgr()->GetDirID("Cmp.Sign.Country"), 1004);

  // A damaged binary form does not count as loaded.
  WriteFile("dirs.dex", "not a table");
  EXPECT_EQ(process_.DMgrLoadBinary(directives_.c_str()), 0);
  receiver_.texts.clear();
  ASSERT_EQ(process_.extrn_Connect(nullptr, directives_.c_str(), 0, nullptr), 1);
  // With dirs.dex refused, the text file is read instead. The answer -1 for Cmp shows that nothing
  // of the earlier table remains.
  EXPECT_EQ(process_.GetDirMgr()->GetDirID("Other"), 1001);
  EXPECT_EQ(process_.GetDirMgr()->GetDirID("Cmp"), -1);

  // Names without an extension of their own have no binary form.
  std::filesystem::create_directories(Path("dir.v2"));
  // The dot here belongs to the folder, not to the file name, so it must not be taken for the
  // start of an extension.
  EXPECT_EQ(process_.DMgrSaveBinary(Path("dir.v2/file").c_str()), 0);
  EXPECT_EQ(process_.DMgrSaveBinary(Path("plain").c_str()), 0);
  EXPECT_EQ(process_.DMgrLoadBinary(Path("dir.v2/file").c_str()), 0);
}

TEST_F(ExBBEProcessTest, MapsGiveTheOffsetOfEveryRecord) {
  const std::string text = "Header line\r\n(A: 1)\r\n(B:(C: x) (D: (y)))\r\n  (E: 2)\r\n";
  const std::string file = WriteFile("map.txt", text);
  int32_t offsets[8] = {};
  // The answer is the index of the last record, not a count: three records give 2. Brackets inside
  // a record start no new one, and the last offset, 44, points at the bracket behind two blanks.
  ASSERT_EQ(MapBBEFile(offsets, 8, file.c_str()), 2);
  EXPECT_EQ(offsets[0], 13);
  EXPECT_EQ(offsets[1], 21);
  EXPECT_EQ(offsets[2], 44);
  EXPECT_EQ(text[static_cast<size_t>(offsets[2])], '(');
  // With room for two offsets the map stops after the second record and answers 1.
  EXPECT_EQ(MapBBEFile(offsets, 2, file.c_str()), 1);
  EXPECT_EQ(MapBBEFile(offsets, 8, Path("missing.txt").c_str()), -1);
  EXPECT_EQ(MapBBEFile(offsets, 8, WriteFile("none.txt", "no records here").c_str()), -1);

  // Static variables can be used by a lambda that captures nothing, so collect needs no state of
  // its own.
  static std::vector<int32_t> seen;
  static int answers_left;
  auto collect = [](int32_t offset) {
    seen.push_back(offset);
    // The callback's answer decides whether the scan goes on. With answers_left = 2 the first call
    // returns 1 and the second 0, so the scan stops there and the closing -1 is not sent.
    return --answers_left > 0 ? 1 : 0;
  };
  seen.clear();
  answers_left = 100;
  ExMapBBEFile(collect, file.c_str());
  EXPECT_EQ(seen, (std::vector<int32_t>{13, 21, 44, -1}));
  seen.clear();
  answers_left = 2;
  ExMapBBEFile(collect, file.c_str());
  EXPECT_EQ(seen, (std::vector<int32_t>{13, 21}));
  seen.clear();
  ExMapBBEFile(collect, Path("missing.txt").c_str());
  EXPECT_EQ(seen, (std::vector<int32_t>{-1}));
}

// Brackets in the header are printed as slashes, so that a reader does not take them for a record.
// In values they become <40> and <41>, and the "<" of "<1>" becomes <60>, as it would otherwise
// read back as a code.
TEST_F(ExBBEProcessTest, PrintOutWritesAHeaderAndAListThatReadsBack) {
  ExBBEList list;
  ASSERT_EQ(Read("(Cmp:(Sign:(Country: R<40>U<41>))(Name[ru]: a (b) <60>1> c))", &list), 1);
  const std::string before = Describe(&list);
  const std::string out = Path("print.txt");
  FileHandle f = FileCreate(out.c_str());
  char header[] = "Form (A)";
  EXPECT_EQ(process_.PrintOut(nullptr, kNoFile, &list, header), -1);
  const int32_t at = process_.PrintOut(nullptr, f, &list, header);
  // The offset lies right behind the 8 characters of the header, before the line end that leads
  // the list. Reconnecting there works because the reader skips to the bracket.
  EXPECT_EQ(at, 8);
  EXPECT_STREQ(header, "Form (A)");
  EXPECT_EQ(process_.PrintOut(nullptr, f, nullptr, nullptr), -1);
  FileClose(f);
  EXPECT_EQ(ReadFile("print.txt"),
            "Form /A/\r\n(Cmp:\r\n  (Sign:\r\n    (Country: R<40>U<41>)\r\n  )\r\n"
            "  (Name[RU]: a <40>b<41> <60>1> c)\r\n)");
  ASSERT_EQ(process_.ReConnect(&list, at, out.c_str()), 1);
  EXPECT_EQ(Describe(&list), before);

  // The output file of Connect takes printed lists too.
  ASSERT_EQ(process_.Connect(nullptr, nullptr, nullptr, Path("output.txt").c_str(), nullptr), 1);
  EXPECT_EQ(process_.PrintOut(nullptr, process_.GetOutputFile(), &list, nullptr), 0);
  ASSERT_EQ(process_.ReOpenOutput(nullptr), 1);
  // Without a header the output still begins with that line end, so it equals the first file from
  // byte 8 on.
  EXPECT_EQ(ReadFile("output.txt"), ReadFile("print.txt").substr(8));
}

void UpperCase(char* text, uint8_t, intptr_t user_value) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold.
  for (char* p = text; *p != '\0'; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  ++*reinterpret_cast<int*>(user_value);
}

TEST_F(ExBBEProcessTest, CopiesItemsWithTheirSubListsThroughTheCallback) {
  ExBBEList source;
  ASSERT_EQ(Read("(Cmp:(Sign:(Country: ru))(Name[en]: ivan))", &source), 1);
  ExBBEList copy;
  // The list is created by its path, and its number 1001 comes from the directive table loaded by
  // Read.
  ASSERT_EQ(process_.CreateListEx(&copy, "Cmp"), 1);
  int calls = 0;
  for (int32_t n = source.GetFirst(); n != -1; n = source.GetNext())
    ASSERT_EQ(ExBBECopyItem(&process_, &copy, &source, reinterpret_cast<intptr_t>(&calls), UpperCase), 1);
  EXPECT_EQ(Describe(&copy), "1001{1003{1004:RU},1002[2]:IVAN}");
  // One call for the country inside the sub-list and one for the name; the sub-list itself causes
  // none.
  EXPECT_EQ(calls, 2);
  // The callback changes the text in place, yet the source keeps its lower case, so it must be
  // given a copy.
  EXPECT_EQ(Describe(&source), "1001{1003{1004:ru},1002[2]:ivan}");

  ExBBEList plain;
  ASSERT_EQ(process_.CreateList(&plain, 1001), 1);
  // Describe has walked the source to its end, so the item to copy has to be made current again.
  source.Find(1002);
  ASSERT_EQ(BBECopyItem(&process_, &plain, &source), 1);
  EXPECT_EQ(Describe(&plain), "1001{1002[2]:ivan}");
  // The table knows this entry only as Cmp.Name; the last part of a path alone is not found.
  EXPECT_EQ(process_.CreateListEx(&plain, "Name"), 0);
}

}  // namespace
