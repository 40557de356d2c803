// The application object through the engine's front: the numbered page and swap files, the
// partial answer, what stop leaves behind, the log of making and taking down the shell, the failed
// start login and the database-choice frame.
#include "site/brz9_2007_main.h"
#include "site/brz9_2007.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "engine/decod_input.h"
#include "users/brz9_2007_user.h"

#include "engine/win_service.h"
#include "site/tests/fake_window.h"
#include "site/tests/program_fixture.h"

namespace site_test {
namespace {

using MainTest = ProgramTest;

// Runs the whole engine through its front: a request string goes in, the path of a written page
// comes back, and the test reads that file, the engine's log or the day log. Changes to the set-up
// file, the environment or the databases are made before Start, because the start and its first
// page depend on them. Stop empties the temp folder, so a page has to be read before it, while the
// log can still be read afterwards.
TEST_F(MainTest, NumberedFilesAndThePartialAnswer) {
  ASSERT_TRUE(Start()) << front_.reason();
  // The numbered files of this process lie in a folder of its own below temp.
  const std::string pages = sfs::path(front_.first_page()).parent_path().string();
  EXPECT_EQ(sfs::path(pages).parent_path().string(), Temp());
  // rfind with position 0 can match only at the start, so this tests the prefix "rq-".
  EXPECT_EQ(sfs::path(pages).filename().string().rfind("rq-", 0), 0u) << pages;
  EXPECT_EQ(front_.first_page(), pages + "/00000000.htm");
  EXPECT_TRUE(sfs::exists(pages + "/00000000.htm"));
  // The first page's hidden frame starts at its swap file, written empty.
  EXPECT_TRUE(sfs::exists(pages + "/00000001.htm"));
  // The start used two numbers, 0 for the page and 1 for its swap file, so the first answer gets
  // 2. Each later answer takes one: the partial answer 3, the next full page 4.
  EXPECT_EQ(front_.answer("usr_data=HOME"), pages + "/00000002.htm");
  const std::string partial = front_.answer("procX17=brz&fun_id=brz|brz&usr_data=HOME");
  EXPECT_EQ(partial, pages + "/00000003.htm");
  const std::string answer = ReadFile(partial);
  // Hidden fields and swap parts only: no page frame of the template set.
  EXPECT_NE(answer.find("SSHN"), std::string::npos) << answer;
  EXPECT_EQ(answer.find("<FORM"), std::string::npos) << answer;
  EXPECT_EQ(answer.find("div_setup1"), std::string::npos);
  // HOME rewrites the page shown, with no new number.
  EXPECT_EQ(front_.write_home(), pages + "/00000002.htm");
  EXPECT_EQ(front_.answer("usr_data=HOME"), pages + "/00000004.htm");
  front_.stop();
  EXPECT_TRUE(FilesBelow(Temp()).empty());
  const std::string log = Log();
  EXPECT_NE(log.find(">>> brz9_2007_main::create_shell"), std::string::npos);
  EXPECT_NE(log.find("<<< brz9_2007_main::destroy_shell"), std::string::npos);
  EXPECT_LT(log.find(">>> brz9_2007_main::destroy_shell"), log.find("delete (brz9_2007_module *)m >>>"));
  EXPECT_NE(log.find("htm_SWAP OK!"), std::string::npos);
}

TEST_F(MainTest, AMissingKeyStopsTheStartWithTheReason) {
  std::string setup = ReadFile(program_ + "/brz9x.ini");
  const size_t at = setup.find("home_IP=");
  // Takes out the whole line, from the key up to and including its line feed, so the key is
  // missing and not merely empty.
  setup.erase(at, setup.find('\n', at) + 1 - at);
  WriteFile(program_ + "/brz9x.ini", setup);
  // The capture has to begin before Start, which prints the reason while it fails.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Start());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(front_.reason().find("home_IP"), std::string::npos) << front_.reason();
  EXPECT_NE(out.find("home_IP"), std::string::npos);
  EXPECT_FALSE(front_.started());
  EXPECT_EQ(front_.answer("usr_data=HOME"), "");
}

TEST_F(MainTest, AFailedStartLoginIsQueuedForTheFirstPageAndNoPasswordIsLogged) {
  // A wrong login does not stop the start; the user sees the message on the first page instead.
  ASSERT_TRUE(Start("UName=nobody&PWord=wrong")) << front_.reason();
  const std::string page = ReadFile(front_.first_page());
  EXPECT_NE(page.find("Внимание!"), std::string::npos) << page;
  EXPECT_NE(page.find("Ошибка при вводе инеми и/или пароля!"), std::string::npos);
  front_.stop();
  const std::string log = Log();
  EXPECT_NE(log.find("UName = nobody"), std::string::npos);
  // Searches the whole log for the password's text, so no other logged line may contain this word
  // either.
  EXPECT_EQ(log.find("wrong"), std::string::npos);
}

// A request value with CR or LF cannot forge a line of the engine's log: its fields are logged
// with their control characters escaped, at the start and on every later request.
TEST_F(MainTest, RequestValuesAreLoggedWithTheirControlCharactersEscaped) {
  // Decoded, this is "x", CR LF, "01/01/2000 (00:00:00) - forged", LF, "line": one full line break
  // followed by something shaped like a log line's time stamp, then a bare LF.
  const std::string forged = "x%0D%0A01%2F01%2F2000+(00%3A00%3A00)+-+forged%0Aline";
  ASSERT_TRUE(Start("SearchText=" + forged + "&usr_data=HOME")) << front_.reason();
  front_.answer("CHFL=" + forged + "&usr_data=HOME");
  front_.stop();
  const std::string log = Log();
  EXPECT_NE(log.find("SearchText = x\\x0d\\x0a01/01/2000 (00:00:00) - forged\\x0aline\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("\n01/01/2000 (00:00:00) - forged"), std::string::npos);
  EXPECT_EQ(log.find("\nline"), std::string::npos);
  // The log ends its lines with CR LF. The value's second break is a lone LF, so if it were
  // written raw, this loop would find it.
  for (size_t at = log.find('\n'); at != std::string::npos; at = log.find('\n', at + 1)) {
    EXPECT_EQ(log[at - 1], '\r') << "a line ended by a bare LF at " << at;
  }
}

TEST_F(MainTest, WithNoDatabaseTheFirstPageIsTheDatabaseChoiceFrame) {
  ASSERT_TRUE(Start()) << front_.reason();
  const std::string page = ReadFile(front_.first_page());
  EXPECT_NE(page.find("db_choice"), std::string::npos) << page;
  if (has_templates_) {
    EXPECT_NE(page.find("id=\"div_setup1\""), std::string::npos);
    EXPECT_EQ(page.find("id=\"tbl_header\""), std::string::npos);
    EXPECT_EQ(page.find("id=\"tbl_body\""), std::string::npos);
  }
}

TEST_F(MainTest, TheChoiceFrameListsTheDemoEdition) {
  // Made before Start, because the first page, which lists the editions, is written during the
  // start.
  MakeDemoDatabase();
  ASSERT_TRUE(Start()) << front_.reason();
  const std::string page = ReadFile(front_.first_page());
  EXPECT_NE(page.find("OPENDB(disk,e00000001)"), std::string::npos) << page;
  const std::string open = ReadFile(front_.answer("usr_data=OPENDB(disk,e00000001)"));
  EXPECT_TRUE(front_.application()->site_object()->is_db_open());
  if (has_templates_) { EXPECT_NE(open.find("id=\"tbl_header\""), std::string::npos); }
  char address[64];
  char caption[300];
  ASSERT_TRUE(front_.application()->first_database(address, caption));
  // The same edition as in the command, but written with a colon: "disk,e00000001" there is
  // "disk:e00000001" here.
  EXPECT_STREQ(address, "disk:e00000001");
}

TEST_F(MainTest, ACommandThatNeedsADatabaseGivesTheChoiceFrameAndNeverItsArgument) {
  ASSERT_TRUE(Start()) << front_.reason();
  const std::string path = front_.answer("usr_data=VCo(<script>x</script>,1,2)");
  ASSERT_FALSE(path.empty());
  const std::string page = ReadFile(path);
  if (has_templates_) { EXPECT_NE(page.find("id=\"div_setup1\""), std::string::npos) << page; }
  // Checked with or without templates: the argument must not come back as markup anywhere in the
  // page.
  EXPECT_EQ(page.find("<script>x</script>"), std::string::npos);
}

TEST_F(MainTest, TheDayLogRecordIsWrittenForEveryRequest) {
  ASSERT_TRUE(Start()) << front_.reason();
  front_.answer("usr_data=HOME");
  front_.answer("procX17=brz&fun_id=brz|brz&usr_data=HOME");
  std::string day_log;
  for (const std::string& name : FilesBelow(program_ + "/day_log")) {
    // The names found are relative to the day_log folder, so the folder is put in front again to
    // read the file.
    if (sfs::path(name).extension() == ".lg2") day_log = ReadFile(program_ + "/day_log/" + name);
  }
  size_t records = 0;
  for (size_t at = day_log.find("$OFF"); at != std::string::npos; at = day_log.find("$OFF", at + 1)) ++records;
  // One mark for the full page and one for the partial answer; the start adds none of its own.
  EXPECT_EQ(records, 2u) << day_log;
  EXPECT_NE(day_log.find("ev=NewSession;module=brz9;"), std::string::npos);
}

TEST_F(MainTest, ADayLogRootWithAHashWritesNoRecord) {
  std::string setup = ReadFile(program_ + "/brz9x.ini");
  const size_t at = setup.find("mount_pt_day_log=") + std::strlen("mount_pt_day_log=");
  // The position is just past the "=", so the "#" becomes the first character of the value and the
  // rest of the path stays as it was.
  setup.insert(at, "#");
  WriteFile(program_ + "/brz9x.ini", setup);
  ASSERT_TRUE(Start()) << front_.reason();
  front_.answer("usr_data=HOME");
  // Looks through the whole program folder, not just day_log, so a record written to another place
  // below it is found too.
  for (const std::string& name : FilesBelow(program_)) EXPECT_NE(sfs::path(name).extension(), ".lg2") << name;
}

TEST_F(MainTest, TheStartLogKeepsTheTokenShortAndTheAddressOnlyWhenSet) {
  ASSERT_TRUE(Start("SSr=abcdefghijklmnop&XFrom=dravent_guide")) << front_.reason();
  front_.stop();
  std::string log = Log();
  EXPECT_NE(log.find("SSr = abcd..."), std::string::npos);
  // Only the first four letters of the token may be logged; eight in a row anywhere would mean
  // that a longer piece got through.
  EXPECT_EQ(log.find("abcdefgh"), std::string::npos);
  EXPECT_EQ(log.find("IP = "), std::string::npos);
  // XFrom moves the run mode only on the server road.
  EXPECT_NE(log.find("run_time_mode = rtMode_HDD_INSTALLED"), std::string::npos);
  setenv("REMOTE_ADDR", "192.0.2.7", 1);
  ASSERT_TRUE(Start()) << front_.reason();
  front_.stop();
  // The environment belongs to the whole process, so the variable is removed again before other
  // tests start an engine.
  unsetenv("REMOTE_ADDR");
  EXPECT_NE(Log().find("IP = 192.0.2.7"), std::string::npos);
}

TEST_F(MainTest, InternetUsersNeedThePortalsSecret) {
  ASSERT_TRUE(Start("", true)) << front_.reason();
  brz9_2007_main* main = front_.application();
  main->user()->request_fields()->ReadEnviroment(
      0, nullptr, "_Name=0000ABCD@12345678$$&_Password=pw&_Secret=guess&_Company=x%0D%0AOpenMyData=1");
  // Taken after the fields are read and before the user is created, so a difference could come
  // only from create_inet_user.
  const std::string before = main->user()->user_name();
  main->create_inet_user();
  EXPECT_EQ(main->user()->user_name(), before);
  EXPECT_NE(Log().find("creShell_proc_INET_HDD - refused"), std::string::npos);
}

TEST_F(MainTest, AnInstallationStartsTheInstalledProgramAtShutdown) {
  FakeServices services;
  services.installs = true;
  // The former service object is kept and put back at the end, since the fake is a local that goes
  // away with this test.
  win_service_abs* before = set_current_win_service(&services);
  const std::string folder = root_ + "/installed";
  const std::string started = folder + "/started.txt";
  WriteFile(folder + "/brz9", "#!/bin/sh\necho \"$@\" > \"" + started + "\"\n");
  // Without the execute permission the script could not be started as a program.
  sfs::permissions(folder + "/brz9", sfs::perms::owner_all);
  ASSERT_TRUE(Start()) << front_.reason();
  // run_prior starts only a program this run installed.
  front_.answer("usr_data=run_prior");
  EXPECT_TRUE(front_.application()->site_object()->exit_command().empty());
  front_.answer("usr_data=BRZ9_SETUP&stp_path=" + folder);
  const brz9_2007* site = front_.application()->site_object();
  EXPECT_TRUE(site->close_after_page());
  // The command is only stored here, as program and arguments; stop is what runs it.
  EXPECT_EQ(site->exit_command(), (std::vector<std::string>{folder + "/brz9", "$", folder}));
  EXPECT_FALSE(sfs::exists(started)) << "started before the shutdown";
  front_.stop();
  set_current_win_service(before);
  // The program runs as a process of its own and may finish after stop returns, so the file is
  // polled up to 200 times, 50 ms apart, about ten seconds in all, ending as soon as it has
  // content.
  for (int i = 0; i < 200 && ReadFile(started).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The shell's echo joins the two arguments with a space and adds the line feed; the program's
  // own path is not among them.
  EXPECT_EQ(ReadFile(started), "$ " + folder + "\n");
  EXPECT_NE(Log().find("the exit command was started"), std::string::npos);
}

}  // namespace
}  // namespace site_test
