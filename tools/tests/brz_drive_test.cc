// Tests of the headless driver on assembled program folders: the numbered pages and the partial
// answer, the database-choice frame with and without the demonstration database, a command that is
// not available yet, a failed start login, requests from standard input, the refusals, a copied
// program folder that works where it stands, and two processes on one folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tools/tests/program_fixture.h"

namespace brz_test {
namespace {

class DriveTest : public ::testing::Test {
 protected:
  // The pages a run printed: all in one folder of the process below temp, by their names.
  std::vector<std::string> PageNames(const std::string& out) const {
    std::vector<std::string> names;
    std::string folder;
    for (const std::string& line : Lines(out)) {
      const stdfs::path path(line);
      EXPECT_EQ(path.parent_path().parent_path().string(), program_ + "/temp") << line;
      EXPECT_EQ(path.parent_path().filename().string().rfind("rq-", 0), 0u) << line;
      if (folder.empty()) folder = path.parent_path().string();
      EXPECT_EQ(path.parent_path().string(), folder) << line;
      names.push_back(path.filename().string());
    }
    return names;
  }

  // Assembles "<test folder>/program".
  void Assemble(const ProgramOptions& options = {}) { ASSERT_TRUE(AssembleProgram(program_, options)); }

  TestFolder folder_{std::string("drive_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string program_ = folder_ / "program";
};

TEST_F(DriveTest, PagesAndThePartialAnswerAreNumberedAndGoAtStop) {
  Assemble();
  ProgramRun first = Drive(folder_.path(), {"--drive=fixed", program_});
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(PageNames(first.out), (std::vector<std::string>{"00000000.htm"}));

  ProgramRun run = Drive(folder_.path(), {"--drive=fixed", program_, "usr_data=HOME", "procX17=brz&fun_id=brz|brz&usr_data=HOME"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(PageNames(run.out), (std::vector<std::string>{"00000000.htm", "00000002.htm", "00000003.htm"}));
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
  EXPECT_EQ(PageNames(run.out), (std::vector<std::string>{"00000000.htm", "00000002.htm", "00000003.htm"}));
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

// Every file below a folder with its bytes.
std::map<std::string, std::string> TreeBytes(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : stdfs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files[stdfs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
  }
  return files;
}

// A copied program folder works where it stands: its pages, log and users are its own, its
// database is its own, and nothing below the folder it was copied from is written.
TEST_F(DriveTest, ACopiedProgramFolderWorksWhereItStandsAndLeavesTheOriginalAlone) {
  ProgramOptions demo;
  demo.demo = true;
  Assemble(demo);
  const std::string copy = folder_ / "a copy #2 %41 here";
  stdfs::copy(program_, copy, stdfs::copy_options::recursive);
  // The original keeps no database: a copy that read the original's would find none.
  stdfs::remove_all(program_ + "/db");
  stdfs::create_directory(program_ + "/db");
  const std::map<std::string, std::string> original = TreeBytes(program_);

  ProgramRun run = Drive(folder_.path(), {"--drive=fixed", copy, "usr_data=OPENDB(disk,e00000001)", "usr_data=ALL_Cmp"});
  ASSERT_EQ(run.code, 0) << run.err;
  std::vector<std::string> pages = Lines(run.out);
  ASSERT_EQ(pages.size(), 3u) << run.out;
  for (const std::string& page : pages) EXPECT_EQ(page.rfind(copy + "/temp/", 0), 0u) << page;
  ProgramRun open = Drive(folder_.path(), {"--drive=fixed", "--cat", copy, "usr_data=OPENDB(disk,e00000001)",
                                           "usr_data=ALL_Cmp"});
  ASSERT_EQ(open.code, 0) << open.err;
  EXPECT_TRUE(Holds(open.out, "VCo(")) << "no company of the copy's database is listed";
  EXPECT_TRUE(Holds(EngineLog(copy), "create_shell"));
  EXPECT_FALSE(FolderNames(copy + "/users").empty());
  EXPECT_TRUE(TreeBytes(program_) == original) << "a file below the original program folder changed";
}

// Two processes on one program folder: the second one's pages never take the names of the first
// one's, and its end leaves the first one's pages where they are.
TEST_F(DriveTest, TwoProcessesOnOneFolderKeepTheirPagesApart) {
  Assemble();
  const std::string requests = folder_ / "first.fifo";
  ASSERT_EQ(::mkfifo(requests.c_str(), 0600), 0);
  // Held open for reading and writing, the pipe lets the child open it at once.
  const int feed = ::open(requests.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(feed, 0);
  brz::SpawnRequest first;
  first.argv = {BRZ_DRIVE_PROGRAM, "--drive=fixed", program_, "-"};
  first.input_file = requests;
  first.output_file = folder_ / "first.out";
  first.error_file = folder_ / "first.err";
  std::string error;
  const int32_t pid = brz::SpawnProcess(first, &error);
  ASSERT_GT(pid, 0) << error;
  // The first process has written its first page when it names it.
  std::string first_page;
  for (int i = 0; i < 600 && first_page.empty(); ++i) {
    std::vector<std::string> lines = Lines(ReadFile(first.output_file));
    if (!lines.empty()) first_page = lines[0];
    if (first_page.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const std::string first_bytes = first_page.empty() ? "" : ReadFile(first_page);
  if (first_page.empty() || first_bytes.empty()) {
    ::close(feed);
    brz::WaitProcess(pid, 120000, nullptr);
    FAIL() << "the first process wrote no page: " << ReadFile(first.error_file);
  }

  ProgramRun second = Drive(folder_.path(), {"--drive=fixed", program_, "usr_data=HOME", "usr_data=HOME"});
  EXPECT_EQ(second.code, 0) << second.err;
  for (const std::string& page : Lines(second.out)) EXPECT_NE(page, first_page);
  EXPECT_EQ(ReadFile(first_page), first_bytes) << "the first process's page was overwritten or removed";

  const std::string last = "usr_data=HOME\n";
  EXPECT_EQ(::write(feed, last.data(), last.size()), static_cast<ssize_t>(last.size()));
  ::close(feed);
  int32_t code = -1;
  ASSERT_TRUE(brz::WaitProcess(pid, 120000, &code));
  EXPECT_EQ(code, 0) << ReadFile(first.error_file);
  std::vector<std::string> first_pages = Lines(ReadFile(first.output_file));
  ASSERT_EQ(first_pages.size(), 2u);
  for (const std::string& page : Lines(second.out)) EXPECT_NE(page, first_pages[1]);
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
