// Tests of the module frame: message queues, addresses, the fatal report, the record of missing
// talk ids and LogValue.
#include "engine/xmodule_abs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/setup_file.h"
#include "engine/tests/module_fixtures.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "text/log_file.h"
#include "lexicon/talk3.h"

namespace {

using module_test::DefaultsLines;
using module_test::ReadFile;
using module_test::TempFolder;
using module_test::WriteFile;
namespace sfs = std::filesystem;

// The fixed name "brz9" shows up in the talk file names, the script address and the fatal reports
// that the tests compare.
class TestModule : public XModule_abs_default {
 public:
  TestModule(const char* folder, const char* name) : XModule_abs_default(folder, name, true) {}
  const char* module_name() override { return "brz9"; }
};

class XModuleTest : public testing::Test {
 protected:
  XModuleTest() : folder_("xmodule"), root_(folder_.path().string()) {
    // The settings file must exist before a test makes its module, which is given the folder and
    // the file's name when it is constructed.
    WriteFile(root_ + "/brz9x.ini", "[DEFAULTS]\r\n" + DefaultsLines(root_));
  }
  ~XModuleTest() override {
    // The clock, the mail sender and the log file are set for the whole process, not for one
    // module, so they are reset here or the next test would inherit them.
    SetFixedSystemTime(nullptr);
    SetFatalMailSender(nullptr);
    Brz_SetLogFile(nullptr);
  }

  // Declared before root_, because members are initialised in this order and root_ is taken from
  // the folder's path.
  TempFolder folder_;
  std::string root_;
};

TEST_F(XModuleTest, MessageListsHoldSixtyFourEntriesAndClearWithTheNote) {
  TestModule module(root_.c_str(), "brz9x.ini");
  // Construction itself leaves one message, the startup folder, at index 0.
  ASSERT_EQ(module.last_error_index(), 0);
  EXPECT_EQ(std::string(module.error_at(0)->text()), "the startup folder - " + root_);
  EXPECT_EQ(module.error_at(0)->language, 2);
  for (int i = 0; i < 70; ++i) module.add_error_message(18, ("e" + std::to_string(i)).c_str());
  module.add_error_message(2, nullptr);
  EXPECT_EQ(module.last_error_index(), 63);
  // Index 0 was taken, so e0 to e62 fill the indexes 1 to 63 and the later messages are dropped;
  // the oldest are the ones kept.
  EXPECT_STREQ(module.error_at(63)->text(), "e62");
  EXPECT_EQ(module.error_at(64), nullptr);
  module.add_error_joined(2, "a", nullptr);  // dropped: the list is full
  EXPECT_EQ(module.last_error_index(), 63);

  module.add_suspended_message(18, "later");
  module.set_error_message(18, "now");
  module.set_suspended_message(2, "soon");
  EXPECT_STREQ(module.error_messages()->text(), "now");
  EXPECT_STREQ(module.current_suspended()->text(), "soon");
  module.clear_messages(true);
  // The message that was set is kept apart from the list: it is null now, although the list holds
  // the "no errors!" note.
  EXPECT_EQ(module.error_messages(), nullptr);
  EXPECT_EQ(module.current_suspended(), nullptr);
  EXPECT_EQ(module.last_suspended_index(), -1);
  ASSERT_EQ(module.last_error_index(), 0);
  EXPECT_STREQ(module.error_at(0)->text(), "no errors!");
  // Without the note the list is left empty, which is index -1.
  module.clear_messages(false);
  EXPECT_EQ(module.last_error_index(), -1);
}

TEST_F(XModuleTest, AddressesFoldersAndTheOwnScript) {
  TestModule module(root_.c_str(), "brz9x.ini");
  EXPECT_STREQ(module.file_url("a.gif", "img"), "/img/a.gif");  // no root fixed yet
  module.set_url_root("file:///opt/brz");
  // Only the first root counts; a later one is ignored.
  module.set_url_root("http://ignored");
  EXPECT_STREQ(module.file_url("a.gif", "img"), "file:///opt/brz/img/a.gif");
  // Null names are taken as empty, and both slashes stay.
  EXPECT_STREQ(module.file_url(nullptr, nullptr), "file:///opt/brz//");
  // An address longer than the module's buffer is cut to its room, the terminating NUL kept.
  const std::string long_name(300, 'n');
  EXPECT_EQ(std::string(module.file_url(long_name.c_str(), "img")),
            ("file:///opt/brz/img/" + long_name).substr(0, kModuleBufferSize - 1));
  const std::string long_folder(kModuleBufferSize, 'f');
  EXPECT_EQ(std::string(module.file_url("a.gif", long_folder.c_str())),
            ("file:///opt/brz/" + long_folder).substr(0, kModuleBufferSize - 1));
  EXPECT_STREQ(module.own_script_url(true), "http://brazenhall.invalid/Scripts/brz9.exe");
  EXPECT_STREQ(module.own_script_url(false), "/Scripts/brz9.exe");
  EXPECT_STREQ(module.script_url("other", true), "http://brazenhall.invalid/Scripts/other.exe");
  // css_file and talk_folder are given no size, so the buffers are made as long as the module's
  // own.
  char folder[kModuleBufferSize];
  char file[kModuleBufferSize];
  module.css_file(folder, file);
  EXPECT_STREQ(folder, "lib");
  EXPECT_STREQ(file, "default.css");
  ASSERT_TRUE(module.talk_folder(folder));
  EXPECT_EQ(folder, root_);
  EXPECT_NE(module.text_converter(), nullptr);
  ASSERT_NE(module.talk_tables(), nullptr);
  // The tables are opened once and the same object is given at each call.
  EXPECT_EQ(module.talk_tables(), module.talk_tables());
  EXPECT_EQ(std::string(module.talk_tables()->talk_folder->chars), root_ + "/talk");

  // Without a settings file nothing is configured, so these calls fail with false or null.
  TestModule unset(root_.c_str(), "missing.ini");
  EXPECT_FALSE(unset.talk_folder(folder));
  EXPECT_EQ(unset.talk_tables(), nullptr);
  EXPECT_FALSE(unset.log_file_name(folder, "x"));
}

TEST_F(XModuleTest, MissingTalkIdIsRecordedOnce) {
  TestModule module(root_.c_str(), "brz9x.ini");
  sfs::create_directories(root_ + "/talk");
  const std::string file = root_ + "/talk/brz9_ru.txt";
  module.log_missing_talk("search_canc", 18, "text");
  // A null text is recorded as <UNKNOWN TALK>, so the line still has its three parts.
  module.log_missing_talk("other", 18, nullptr);
  module.log_missing_talk("search_canc", 18, "again");
  // Ids are compared whole: "search" is new although "search_canc", which begins with it, is
  // already listed.
  module.log_missing_talk("search", 18, "prefix of a listed id");
  EXPECT_EQ(ReadFile(file),
            "search_canc [ru] text\r\nother [ru] <UNKNOWN TALK>\r\nsearch [ru] prefix of a listed id\r\n");
  module.log_missing_talk("english", 2, "t");
  EXPECT_EQ(ReadFile(root_ + "/talk/brz9_en.txt"), "english [en] t\r\n");
}

TEST_F(XModuleTest, MissingTalkIdKnownListedIsNotLookedForAgainPerFile) {
  TestModule module(root_.c_str(), "brz9x.ini");
  sfs::create_directories(root_ + "/talk");
  const std::string russian = root_ + "/talk/brz9_ru.txt";
  module.log_missing_talk("search_canc", 18, "text");
  // The file is emptied behind the module's back: an id it knows listed is not written again, an
  // id it has not met is, and the same id for another file is that file's own.
  ASSERT_TRUE(brz::fs::ReplaceFileContents(russian.c_str(), "", 0));
  module.log_missing_talk("search_canc", 18, "text");
  // The id is one letter shorter than the known one, so a comparison by prefix would wrongly take
  // it as listed.
  module.log_missing_talk("search_can", 18, "shorter id");
  module.log_missing_talk("search_canc", 2, "english");
  EXPECT_EQ(ReadFile(russian), "search_can [ru] shorter id\r\n");
  EXPECT_EQ(ReadFile(root_ + "/talk/brz9_en.txt"), "search_canc [en] english\r\n");
}

TEST_F(XModuleTest, MissingTalkFileIsReadOnceForAllItListsAndFollowsWhatOthersAppend) {
  TestModule module(root_.c_str(), "brz9x.ini");
  sfs::create_directories(root_ + "/talk");
  const std::string russian = root_ + "/talk/brz9_ru.txt";
  const std::string listed = "first [ru] one\r\nsecond [ru] two\r\nthird [ru] <UNKNOWN TALK>\r\n";
  ASSERT_TRUE(brz::fs::ReplaceFileContents(russian.c_str(), listed.data(), listed.size()));
  // Looking for this one id reads the whole file, and nothing is written because the id is there.
  module.log_missing_talk("first", 18, "one");
  EXPECT_EQ(ReadFile(russian), listed);
  // The one reading knew every id of the file: emptied behind the module's back, it gets none of
  // them again; an id the module never met goes in.
  ASSERT_TRUE(brz::fs::ReplaceFileContents(russian.c_str(), "", 0));
  module.log_missing_talk("second", 18, "two");
  module.log_missing_talk("third", 18, nullptr);
  EXPECT_EQ(ReadFile(russian), "");
  module.log_missing_talk("fourth", 18, "four");
  EXPECT_EQ(ReadFile(russian), "fourth [ru] four\r\n");
  // Another process appends an id (its last line not yet ended): it is read before the module
  // writes one it does not know.
  const std::string others = "fourth [ru] four\r\nfifth [ru] five\r\nsixth [ru] si";
  ASSERT_TRUE(brz::fs::ReplaceFileContents(russian.c_str(), others.data(), others.size()));
  module.log_missing_talk("fifth", 18, "five");
  EXPECT_EQ(ReadFile(russian), others);
  // Completes the open line to "sixth [ru] six", so that its id can be taken once the line has
  // ended.
  const std::string ended = others + "x\r\n";
  ASSERT_TRUE(brz::fs::ReplaceFileContents(russian.c_str(), ended.data(), ended.size()));
  module.log_missing_talk("sixth", 18, "six");
  // Only "seventh" is added: "sixth" was recognised from the line that others had completed in the
  // meantime.
  module.log_missing_talk("seventh", 18, "seven");
  EXPECT_EQ(ReadFile(russian), ended + "seventh [ru] seven\r\n");
}

TEST_F(XModuleTest, MissingTalkLineLongerThanItsReadEndedLaterIsReadFromItsStart) {
  TestModule module(root_.c_str(), "brz9x.ini");
  sfs::create_directories(root_ + "/talk");
  const std::string russian = root_ + "/talk/brz9_ru.txt";
  // Another process is writing a line longer than the part of a line an id is taken from.
  const std::string unended = std::string(5000, 'x') + " [ru] t";
  ASSERT_TRUE(brz::fs::ReplaceFileContents(russian.c_str(), unended.data(), unended.size()));
  module.log_missing_talk("first", 18, "one");
  const std::string ended = unended + "\r\n" + "first [ru] one\r\n";
  ASSERT_TRUE(brz::fs::ReplaceFileContents(russian.c_str(), ended.data(), ended.size()));
  // Read again from the long line's start, it lists no id made of its tail.
  const std::string tail(4089, 'x');
  module.log_missing_talk(tail.c_str(), 18, "tail");
  EXPECT_EQ(ReadFile(russian), ended + tail + " [ru] tail\r\n");
}

// Holds copies, because the pointers given to the sender need not last beyond the call.
struct SentMail {
  std::string domain, sender, recipient, subject, body;
};
// Global because the sender is a plain function with no object of its own; the test clears it
// before use.
std::vector<SentMail> g_mails;

// Returning true reports the mail as sent. No argument may be null, since each one is made into a
// string.
bool RecordMail(const char* domain, const char* sender, const char* recipient, const char* subject,
                const char* body) {
  g_mails.push_back({domain, sender, recipient, subject, body});
  return true;
}

TEST_F(XModuleTest, FatalReportMailsAndWritesOneFileEachEvenInTheSameSecond) {
  const SystemTime when{2024, 3, 0, 5, 7, 8, 9, 0};
  // With the clock standing still both reports fall in the same second, so the second file needs
  // the suffix "-1" to keep the first from being overwritten.
  SetFixedSystemTime(&when);
  SetFatalMailSender(RecordMail);
  g_mails.clear();
  TestModule module(root_.c_str(), "brz9x.ini");
  module.fatal_error("disk full");
  // The two parts are joined without a separator; the blank after the colon belongs to the first.
  module.fatal_error_with("err. open: ", "/x/brz9.css");
  ASSERT_EQ(g_mails.size(), 2u);
  EXPECT_EQ(g_mails[0].domain, "example.org");
  EXPECT_EQ(g_mails[0].sender, "support@example.org");
  EXPECT_EQ(g_mails[0].recipient, "support@example.org");
  EXPECT_EQ(g_mails[0].subject, "BRZx FATAL ERROR!");
  EXPECT_EQ(g_mails[1].body, "err. open: /x/brz9.css");
  const std::string fatal = root_ + "/fatal/";
  EXPECT_EQ(ReadFile(fatal + "2024-03-05(07-08-09).err"),
            "module: brz9\r\n\r\ndisk full\r\n\r\nmail to: support@example.org\r\n");
  EXPECT_EQ(ReadFile(fatal + "2024-03-05(07-08-09)-1.err"),
            "module: brz9\r\n\r\nerr. open: /x/brz9.css\r\n\r\nmail to: support@example.org\r\n");

  TestModule unset(root_.c_str(), "missing.ini");  // no mail settings, no fatal root
  unset.fatal_error("lost");
  EXPECT_EQ(g_mails.size(), 2u);
  // With no root set, a path put together anyway would begin at "/fatal", so this checks that no
  // file was written there.
  EXPECT_FALSE(sfs::exists("/fatal/2024-03-05(07-08-09).err"));
}

TEST_F(XModuleTest, LogValueFormatsAndStandsInForHugeData) {
  const std::string log = root_ + "/run.log";
  Brz_SetLogFile(log.c_str());
  LogValue("count", "%d of %s", 3, "five");
  // An argument of 1001 characters is replaced as a whole by the words HUGE DATA.
  LogValue("field", "%s", std::string(1001, 'x').c_str());
  // 2000 - 1001 is 999 characters, which is written in full.
  LogValue("long", "%s", std::string(2000 - 1001, 'y').c_str());
  // Neither argument is replaced at 900 characters, but the joined 1800 are cut to 1023: all 900
  // of the first and 123 of the second.
  LogValue("cut", "%s%s", std::string(900, 'a').c_str(), std::string(900, 'b').c_str());
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("count = 3 of five\r\n"), std::string::npos);
  EXPECT_NE(text.find("field = HUGE DATA\r\n"), std::string::npos);
  EXPECT_NE(text.find("long = " + std::string(999, 'y') + "\r\n"), std::string::npos);
  EXPECT_NE(text.find("cut = " + std::string(900, 'a') + std::string(123, 'b') + "\r\n"), std::string::npos);
}

}  // namespace
