// Tests of reading the setup file: the values, the errors of a missing file, a missing key or a
// failed redirection, redirection by key and by server name, and the start-up error page.
#include "engine/setup_file.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/tests/module_fixtures.h"
#include "storage/fa_priv_ini_file.h"

namespace {

using module_test::DefaultsLines;
using module_test::ReadFile;
using module_test::ScopedEnv;
using module_test::TempFolder;
using module_test::WithoutKey;
using module_test::WriteFile;

// A concrete module for the tests. The constructor passes its arguments on unchanged, and the
// tests ask for results right after construction, so the setup file is read while the base is
// being constructed. The name given here is the "brz9" that the tests expect in the log file name
// and in the title of the error page.
class TestModule : public XModule_abs_default {
 public:
  TestModule(const char* folder, const char* name, bool keep_open, const char* relative_to = nullptr,
             const lines_source& lines_read = nullptr)
      : XModule_abs_default(folder, name, keep_open, relative_to, lines_read) {}
  const char* module_name() override { return "brz9"; }
};

// The texts of the error list.
std::vector<std::string> Errors(const XModule_abs_ini& module) {
  // last_error_index() is the index of the last entry and not a count, so the loop includes it; an
  // index below zero would give an empty vector.
  std::vector<std::string> texts;
  for (int32_t i = 0; i <= module.last_error_index(); ++i) texts.push_back(module.error_at(i)->text());
  return texts;
}

class SetupFileTest : public testing::Test {
 protected:
  // Members are initialised in the order of their declaration, so folder_ must stay above root_,
  // which takes its path. SERVER_NAME is cleared for each test, because a value from the
  // surrounding environment could select a redirection by server name.
  SetupFileTest() : folder_("setup_file"), root_(folder_.path().string()), server_("SERVER_NAME", nullptr) {}

  // Each call replaces the one setup file of the test, so a module must be constructed after the
  // text it is to read has been written.
  void Write(const std::string& text) { WriteFile(root_ + "/brz9x.ini", text); }

  TempFolder folder_;
  std::string root_;
  ScopedEnv server_;
};

TEST_F(SetupFileTest, ReadsTheDefaultsAndKeepsTheFileOpen) {
  Write("[DEFAULTS]\r\n" + DefaultsLines(root_) + "[DATABASE]\r\nfolder=/data\r\n");
  TestModule module(root_.c_str(), "brz9x.ini", true);
  EXPECT_TRUE(module.is_ok());
  // Entry 0 is the startup note, present even when all went well; real errors are therefore looked
  // for from index 1 on.
  EXPECT_EQ(Errors(module), (std::vector<std::string>{"the startup folder - " + root_}));
  EXPECT_STREQ(module.mail_domain(), "example.org");
  EXPECT_STREQ(module.support_email(), "support@example.org");
  EXPECT_STREQ(module.home_ip(), "127.0.0.1");
  EXPECT_STREQ(module.home_url(false), "brazenhall.invalid");
  EXPECT_STREQ(module.home_url(true), "http://brazenhall.invalid");
  EXPECT_STREQ(module.base_url(), "http://brazenhall.invalid");
  EXPECT_EQ(module.users_folder(), root_);
  EXPECT_EQ(module.temp_folder(), root_ + "/temp");
  EXPECT_STREQ(module.langs(), "en");
  char buffer[kModuleBufferSize];
  ASSERT_TRUE(module.fatal_log_folder(buffer));
  // root_ is a std::string, so EXPECT_EQ compares the characters. Between two C strings it would
  // compare addresses, which is why those checks use EXPECT_STREQ.
  EXPECT_EQ(buffer, root_);
  ASSERT_TRUE(module.log_file_name(buffer, nullptr));
  EXPECT_EQ(buffer, root_ + "/log/brz9.log");
  ASSERT_NE(module.setup_ini(), nullptr);
  char value[64];
  // Sections other than [DEFAULTS] are read through setup_ini(), which exists here because the
  // module was told to keep the file open.
  module.setup_ini()->GetString("DATABASE", "folder", value, sizeof(value), "");
  EXPECT_STREQ(value, "/data");

  // The same file without keep_open: reading succeeds as before, but no open file is left to
  // query, so callers must expect a null setup_ini().
  TestModule closed(root_.c_str(), "brz9x.ini", false);
  EXPECT_TRUE(closed.is_ok());
  EXPECT_EQ(closed.setup_ini(), nullptr);
}

// Folder values written relative to the program folder are read below it, wherever it stands;
// absolute ones, the day log switched off and the patterns by edition are read as they stand.
TEST_F(SetupFileTest, RelativeFoldersAreReadBelowTheProgramFolder) {
  Write("[DEFAULTS]\r\neMail_DomainName=example.org\r\ndef_support_EMail=support@example.org\r\n"
        "home_IP=127.0.0.1\r\nhome_URL=h.invalid\r\nhome_URL_with_protocol=http://h.invalid\r\n"
        "home_URL_Folder=.\r\nmount_pt_users=./people\r\nmount_pt_day_temp=/abs/day\r\nmount_pt_log=.\r\n"
        "mount_pt_day_log=#off\r\nmount_pt_fatal_log=.\r\nmount_pt_talk=.\r\nmount_pt_patterns=BY EDITION\r\n"
        "temp=temp\r\nlangs=ru\r\n[DATABASE]\r\nfolder=db\r\nportals_cache=cache/portals\r\n"
        "[DATABASE-ex]\r\nfolder=../other db\r\n[PAGES]\r\nhost=relative.invalid\r\n");
  // The space, the '#' and the "%41" show that the program folder is used character by character:
  // "%41" must not turn into "A", nor "#" cut the path short.
  const std::string program = root_ + "/a #copy %41";
  TestModule module(root_.c_str(), "brz9x.ini", true, program.c_str());
  ASSERT_TRUE(module.is_ok());
  EXPECT_STREQ(module.home_folder(), program.c_str());
  EXPECT_EQ(module.users_folder(), program + "/people");
  EXPECT_STREQ(module.day_temp_folder(), "/abs/day");
  EXPECT_EQ(module.temp_folder(), program + "/temp");
  char buffer[kModuleBufferSize];
  ASSERT_TRUE(module.day_log_folder(buffer));
  // "#off" has no leading slash, yet it is a switch and not a folder, so it must not be joined to
  // the program folder. The same holds for "BY EDITION" below.
  EXPECT_STREQ(buffer, "#off");
  ASSERT_TRUE(module.patterns_folder(buffer));
  EXPECT_STREQ(buffer, "BY EDITION");
  ASSERT_TRUE(module.log_file_name(buffer, nullptr));
  EXPECT_EQ(buffer, program + "/log/brz9.log");
  // Folder keys come back from the open file already joined, "db" as program + "/db", and ".." is
  // kept in the path without being resolved. "temp" stands only in [DEFAULTS], so asking for it in
  // [DATABASE] gives the empty default. Ordinary values such as "langs" and "host" must not be
  // taken for folders.
  const struct {
    const char* section;
    const char* key;
    std::string value;
  } kRead[] = {{"DATABASE", "folder", program + "/db"},
               {"DATABASE", "portals_cache", program + "/cache/portals"},
               {"DATABASE-ex", "folder", program + "/../other db"},
               {"DATABASE", "temp", ""},
               {"DEFAULTS", "langs", "ru"},
               {"PAGES", "host", "relative.invalid"}};
  for (const auto& read : kRead) {
    char value[512];
    module.setup_ini()->GetString(read.section, read.key, value, sizeof(value), "");
    EXPECT_EQ(value, read.value) << read.section << " " << read.key;
  }
  // Without a program folder given, the folder of the setup file.
  TestModule plain(root_.c_str(), "brz9x.ini", true);
  EXPECT_EQ(plain.temp_folder(), root_ + "/temp");
}

TEST_F(SetupFileTest, AMissingOrEmptyKeyStopsReadingThere) {
  const std::string full = "[DEFAULTS]\r\n" + DefaultsLines(root_);
  // One key is cut at a time while the others stay, so the message can only name the key that was
  // removed.
  for (const char* key : {"home_IP", "eMail_DomainName", "mount_pt_patterns", "temp"}) {
    Write(WithoutKey(full, key));
    TestModule module(root_.c_str(), "brz9x.ini", true);
    EXPECT_FALSE(module.is_ok()) << key;
    // The order of the calls matters: the "OKfalse" entry is expected here, after is_ok() was
    // asked on a failed module, while empty_temp below is listed without that call and ends with
    // the lost key.
    std::vector<std::string> errors = Errors(module);
    ASSERT_EQ(errors.size(), 3u) << key;  // the startup note, the error, then "OK" "false"
    EXPECT_EQ(errors[1], std::string("lost entry in section 'DEFAULTS': ") + key);
    EXPECT_EQ(errors[2], "OKfalse");
  }
  // A failed read leaves a partly filled module: the values before the lost key are kept and those
  // after it are empty, so is_ok() has to be checked before the values are relied on.
  Write(WithoutKey(full, "home_IP"));
  TestModule module(root_.c_str(), "brz9x.ini", true);
  EXPECT_STREQ(module.support_email(), "support@example.org");  // read before home_IP
  EXPECT_STREQ(module.home_url(false), "");                     // never read after it
  EXPECT_EQ(module.users_folder(), std::string());

  // A key that is present without a value is reported just like an absent one.
  Write("[DEFAULTS]\r\n" + WithoutKey(DefaultsLines(root_), "temp") + "temp=\r\n");
  TestModule empty_temp(root_.c_str(), "brz9x.ini", true);
  EXPECT_EQ(Errors(empty_temp).back(), "lost entry in section 'DEFAULTS': temp");
}

TEST_F(SetupFileTest, MissingFileAndFailedRedirection) {
  TestModule missing(root_.c_str(), "brz9x.ini", true);
  EXPECT_FALSE(missing.is_ok());
  EXPECT_EQ(Errors(missing)[1], "can't open: " + root_ + "/brz9x.ini");

  // With an empty folder the message holds the bare file name, with no slash put before it.
  TestModule no_folder("", "brz9x.ini", true);
  EXPECT_EQ(Errors(no_folder)[1], "can't open: brz9x.ini");

  // The setup file itself exists here and only the target is absent; the different wording tells
  // the two failures apart.
  const std::string other = root_ + "/gone.ini";
  Write("[REDIRECT]\r\nini_file=" + other + "\r\n");
  TestModule redirected(root_.c_str(), "brz9x.ini", true);
  EXPECT_FALSE(redirected.is_ok());
  EXPECT_EQ(Errors(redirected)[1], "can't open (redirect...): " + other);
}

TEST_F(SetupFileTest, RedirectionByKeyAndByServerName) {
  // The folder passed to DefaultsLines marks each file, so users_folder() shows which one was read
  // in the end.
  WriteFile(root_ + "/alt.ini", "[DEFAULTS]\r\n" + DefaultsLines(root_ + "/alt"));
  WriteFile(root_ + "/by_server.ini", "[DEFAULTS]\r\n" + DefaultsLines(root_ + "/server"));
  // This file has no [DEFAULTS] at all, so every value must come from the target, and setup_path()
  // must name the target too.
  Write("[REDIRECT]\r\nini_file=" + root_ + "/alt.ini\r\n");
  {
    TestModule module(root_.c_str(), "brz9x.ini", true);
    EXPECT_TRUE(module.is_ok());
    EXPECT_EQ(module.users_folder(), root_ + "/alt");
    EXPECT_EQ(module.setup_path(), root_ + "/alt.ini");
  }
  // The key is now a server name, and the file carries its own [DEFAULTS] for the case that no
  // server matches.
  Write("[REDIRECT]\r\nwww.example.org=" + root_ + "/by_server.ini\r\n[DEFAULTS]\r\n" + DefaultsLines(root_));
  {
    TestModule module(root_.c_str(), "brz9x.ini", true);
    EXPECT_EQ(module.users_folder(), root_);  // no SERVER_NAME: the file itself
  }
  // Set only after the block above, whose module had to be built without a server name, and kept
  // alive while the next module is constructed.
  ScopedEnv server("SERVER_NAME", "www.example.org");
  TestModule module(root_.c_str(), "brz9x.ini", true);
  EXPECT_TRUE(module.is_ok());
  EXPECT_EQ(module.users_folder(), root_ + "/server");
}

// Lines of the setup file read before are taken in place of the file, with the folder rules of
// the file read here; a redirection they name is read from its own file. A source that gives
// nothing leaves the file to be read.
TEST_F(SetupFileTest, LinesReadBeforeStandForTheFile) {
  Write("[DEFAULTS]\r\n" + DefaultsLines(root_ + "/on_disc"));
  WriteFile(root_ + "/given.ini", "[DEFAULTS]\r\n" + DefaultsLines("given") + "[DATABASE]\r\nfolder=db\r\n");
  WriteFile(root_ + "/alt.ini", "[DEFAULTS]\r\n" + DefaultsLines(root_ + "/alt"));
  WriteFile(root_ + "/redirect.ini", "[REDIRECT]\r\nini_file=" + root_ + "/alt.ini\r\n");
  const std::string setup = root_ + "/brz9x.ini";
  std::vector<std::string> asked;
  // Builds a source that notes the path it is asked for and then hands over the lines of another
  // file. The inner lambda copies file, since the parameter is gone by the time the source is
  // called, but refers to asked, which outlives the modules. When the file can't be loaded the
  // source returns false.
  auto from = [&](const std::string& file) {
    return [&asked, file](const char* path, fa_PrivIniFile* into) {
      asked.push_back(path);
      fa_PrivIniFile read;
      return read.Load(file.c_str()) != 0 && into->TakeLines(&read);
    };
  };
  {
    TestModule module(root_.c_str(), "brz9x.ini", true, nullptr, from(root_ + "/given.ini"));
    ASSERT_TRUE(module.is_ok());
    // The given lines say just "given"; joined to the folder of the setup file this becomes root_
    // + "/given".
    EXPECT_EQ(module.users_folder(), root_ + "/given");
    char value[512];
    module.setup_ini()->GetString("DATABASE", "folder", value, sizeof value, "");
    EXPECT_EQ(value, root_ + "/db");
  }
  {
    TestModule module(root_.c_str(), "brz9x.ini", true, nullptr, from(root_ + "/redirect.ini"));
    ASSERT_TRUE(module.is_ok());
    EXPECT_EQ(module.users_folder(), root_ + "/alt");
  }
  {
    // Loading missing.ini fails, so the source returns false and the file on disc, marked
    // "/on_disc", is read.
    TestModule module(root_.c_str(), "brz9x.ini", true, nullptr, from(root_ + "/missing.ini"));
    ASSERT_TRUE(module.is_ok());
    EXPECT_EQ(module.users_folder(), root_ + "/on_disc");
  }
  // Each module asks once and for the setup path only; the target alt.ini of the second module was
  // not requested from the source.
  EXPECT_EQ(asked, (std::vector<std::string>{setup, setup, setup}));
}

TEST_F(SetupFileTest, StartupErrorPageAsPlainTextAndAsHtml) {
  Write("[DEFAULTS]\r\n" + WithoutKey(DefaultsLines(root_), "home_IP"));
  TestModule module(root_.c_str(), "brz9x.ini", true);
  // The characters '<', '>' and '&' must pass unchanged into the plain page and be escaped in the
  // HTML one.
  module.add_error_message(2, "a <b> & c");

  testing::internal::CaptureStdout();
  // A null file name sends the page to standard output, which is why the capture has to start
  // before this call.
  ASSERT_TRUE(module.write_error_page(false, nullptr));
  const std::string plain = testing::internal::GetCapturedStdout();
  EXPECT_EQ(plain, "Problem in 'brz9' startup process!\r\n"
                   "the startup folder - " + root_ + "\r\n\r\n"
                   "lost entry in section 'DEFAULTS': home_IP\r\n\r\n"
                   "a <b> & c\r\n\r\n"
                   "...verify setup file(s) or call technical support...\r\n\r\n");

  const std::string file = root_ + "/error.htm";
  ASSERT_TRUE(module.write_error_page(true, file.c_str()));
  EXPECT_EQ(ReadFile(file),
            "<HTML><HEAD><TITLE>XModule error!</TITLE></HEAD>"
            "<BODY BGCOLOR='#FFFFFF' LEFTMARGIN='40' TOPMARGIN='40'><h2>Problem in 'brz9' startup process!</h2><ul>"
            "<li>the startup folder - " + root_ +
            "<li>lost entry in section 'DEFAULTS': home_IP<li>a &lt;b&gt; &amp; c</ul>"
            "...verify setup file(s) or call technical support...</BODY>");

  testing::internal::CaptureStdout();
  ASSERT_TRUE(module.write_error_page(true, nullptr));
  // On standard output the HTML is preceded by a CGI header, which the page written to a file
  // lacks. rfind with position 0 can match only at the start, so the result 0 means "begins with".
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Content-type: text/html\n\n<HTML>", 0), 0u);
  // A file that can't be created, here because its folder doesn't exist, is reported by the return
  // value.
  EXPECT_FALSE(module.write_error_page(false, (root_ + "/no/such/folder/e.txt").c_str()));
}

}  // namespace
