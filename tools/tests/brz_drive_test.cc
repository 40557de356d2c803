// Tests of the headless driver on assembled program folders: the numbered pages and the partial
// answer, the database-choice frame with and without the demonstration database, a command that is
// not available yet, a failed start login, requests from standard input, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tests/program_fixture.h"

namespace brz_test {
namespace {

class DriveTest : public ::testing::Test {
 protected:
  // Assembles "<test folder>/program".
  void Assemble(const ProgramOptions& options = {}) { ASSERT_TRUE(AssembleProgram(program_, options)); }

  TestFolder folder_{std::string("drive_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string program_ = folder_ / "program";
};

TEST_F(DriveTest, PagesAndThePartialAnswerAreNumberedAndGoAtStop) {
  Assemble();
  ProgramRun first = Drive(folder_.path(), {"--drive=fixed", program_});
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out, program_ + "/temp/00000000.htm\n");

  ProgramRun run = Drive(folder_.path(), {"--drive=fixed", program_, "usr_data=HOME", "procX17=brz&fun_id=brz|brz&usr_data=HOME"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{program_ + "/temp/00000000.htm", program_ + "/temp/00000002.htm",
                                                      program_ + "/temp/00000003.htm"}));
  EXPECT_TRUE(FolderNames(program_ + "/temp").empty());
  const std::string log = EngineLog(program_);
  EXPECT_TRUE(Holds(log, ">>> brz9_2007_main::create_shell")) << log;
  EXPECT_TRUE(Holds(log, "<<< brz9_2007_main::destroy_shell")) << log;

  // The partial answer holds the hidden fields and the swap parts for the page's hidden frame only.
  ProgramRun partial = Drive(folder_.path(), {"--drive=fixed", "--cat", program_, "procX17=brz&fun_id=brz|brz&usr_data=HOME"});
  ASSERT_EQ(partial.code, 0) << partial.err;
  EXPECT_TRUE(Holds(partial.out, "window.parent.document")) << partial.out;
  EXPECT_TRUE(Holds(partial.out, "SSHN")) << partial.out;
  for (const char* page_part : {"<FORM", "<form", "div_setup1", "tbl_header", "tbl_body"}) {
    EXPECT_FALSE(Holds(partial.out, page_part)) << page_part;
  }
  EXPECT_TRUE(PagePasses(folder_.path(), "partial.htm", partial.out));
}

TEST_F(DriveTest, RequestsComeFromStandardInputOneALine) {
  Assemble();
  ProgramRun run = Drive(folder_.path(), {"--drive=fixed", program_, "-"}, "usr_data=HOME\r\nusr_data=HOME\n");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{program_ + "/temp/00000000.htm", program_ + "/temp/00000002.htm",
                                                      program_ + "/temp/00000003.htm"}));
}

TEST_F(DriveTest, AnEmptyDatabaseFolderGivesTheDatabaseChoiceFrame) {
  Assemble();
  ProgramRun run = Drive(folder_.path(), {"--drive=fixed", "--cat", program_});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(Holds(run.out, "id=\"div_setup1\"")) << run.out;
  EXPECT_FALSE(Holds(run.out, "id=\"tbl_header\""));
  EXPECT_FALSE(Holds(run.out, "e00000001"));
  EXPECT_TRUE(PagePasses(folder_.path(), "choice.htm", run.out));
}

TEST_F(DriveTest, TheDemonstrationDatabaseIsListedAndOpens) {
  ProgramOptions demo;
  demo.demo = true;
  Assemble(demo);
  ProgramRun run = Drive(folder_.path(), {"--drive=fixed", "--cat", program_});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(Holds(run.out, "id=\"div_setup1\"")) << run.out;
  EXPECT_FALSE(Holds(run.out, "id=\"tbl_header\""));
  EXPECT_TRUE(Holds(run.out, "e00000001")) << run.out;
  EXPECT_TRUE(PagePasses(folder_.path(), "choice.htm", run.out));

  ProgramRun open = Drive(folder_.path(), {"--drive=fixed", "--cat", program_, "usr_data=OPENDB(disk,e00000001)"});
  ASSERT_EQ(open.code, 0) << open.err;
  EXPECT_TRUE(Holds(open.out, "</HTML>") || Holds(open.out, "</html>")) << open.out;
  EXPECT_TRUE(PagePasses(folder_.path(), "open.htm", open.out));
}

TEST_F(DriveTest, ACommandThatNeedsADatabaseShowsTheChoiceFrameWithoutItsArgument) {
  Assemble();
  ProgramRun run = Drive(folder_.path(), {"--drive=fixed", "--cat", program_, "usr_data=VCo(<script>x</script>,1,2)"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(Holds(run.out, "id=\"div_setup1\"")) << run.out;
  EXPECT_FALSE(Holds(run.out, "<script>x</script>"));
  EXPECT_TRUE(PagePasses(folder_.path(), "not_available.htm", run.out));
}

TEST_F(DriveTest, AFailedStartLoginWarnsInRussianAndLogsNoPassword) {
  Assemble();
  ProgramRun run = Drive(folder_.path(), {"--drive=fixed", "--start-request", "UName=nobody&PWord=wrong", "--cat", program_});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(Holds(run.out, "Внимание!")) << run.out;
  EXPECT_TRUE(Holds(run.out, "Ошибка при вводе инеми и/или пароля!")) << run.out;
  const std::string log = EngineLog(program_);
  EXPECT_TRUE(Holds(log, "create_shell"));
  EXPECT_FALSE(Holds(log, "wrong")) << log;
}

TEST_F(DriveTest, AnEngineThatCannotStartExitsOneWithTheReason) {
  Assemble();
  // A setup file without its required keys.
  WriteFile(program_ + "/brz9x.ini", "[DEFAULTS]\r\ninstal_complete=1\r\n");
  ProgramRun run = Drive(folder_.path(), {"--drive=fixed", program_, "usr_data=HOME"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(Holds(run.err, "cannot start")) << run.err;
  EXPECT_TRUE(Holds(run.err, "lost entry in section 'DEFAULTS': eMail_DomainName")) << run.err;

  // No setup file at all.
  stdfs::remove(program_ + "/brz9x.ini");
  run = Drive(folder_.path(), {"--drive=fixed", program_});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(Holds(run.err, program_ + "/brz9x.ini")) << run.err;
}

TEST_F(DriveTest, UsageErrorsExitTwo) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {}, {"--drive=floppy", program_}, {"--start-request"}, {"--bogus", program_}}) {
    ProgramRun run = Drive(folder_.path(), args);
    EXPECT_EQ(run.code, 2) << (args.empty() ? "(none)" : args[0]);
    EXPECT_TRUE(Holds(run.err, "usage: brz_drive"));
  }
}

}  // namespace
}  // namespace brz_test
