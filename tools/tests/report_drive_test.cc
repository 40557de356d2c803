// Print and export through the headless driver (--reports) on an assembled demonstration program:
// the whole list shown, then PRINT2 and EXPORT2 with the choices of the user's "reporter.ini": the
// labels land as PDF documents in the folder of the user's printer setting, with the Cyrillic names
// as text and their fonts embedded, and the export file holds a names line and one row a company.
// Without a printer setting the labels go to the CUPS default destination (the test's own cupsd).
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tools/tests/cups_server.h"
#include "tools/tests/program_fixture.h"

namespace brz_test {
namespace {

// Drives the program in one session: the list's name is read from the list page before the report
// requests are sent. Prints the answer lines of the two reports.
constexpr char kSession[] = R"sh(set -e
coproc D { "$1" --drive=fixed --reports "$2" -; }
in=${D[1]}; out=${D[0]}
read -r first <&"$out"
echo "usr_data=OPENDB(disk,e00000001)" >&"$in"; read -r opened <&"$out"
echo "usr_data=ALL_Cmp" >&"$in"; read -r page <&"$out"
chfl=$(grep -o -i 'name="CHFL"[^>]*value="[^"]*"' "$page" | head -n 1 | sed 's/.*[vV][aA][lL][uU][eE]="//; s/"$//')
echo "usr_data=PRINT2&CHFL=$chfl&CLPg0=0&SSr=S" >&"$in"; read -r printed <&"$out"
echo "usr_data=EXPORT2&CHFL=$chfl&CLPg0=0&SSr=S" >&"$in"; read -r exported <&"$out"
exec {in}>&-
wait "$D_PID"
echo "list $chfl"
echo "$printed"
echo "$exported"
)sh";

// The folder below users/ that holds the user's settings file.
std::string UserFolder(const std::string& program) {
  for (const auto& entry : stdfs::recursive_directory_iterator(program + "/users")) {
    if (entry.path().filename() == "user.ini") return entry.path().parent_path().string();
  }
  return "";
}

std::vector<std::string> Pdfs(const std::string& folder) {
  std::vector<std::string> out;
  if (!stdfs::exists(folder)) return out;
  for (const auto& entry : stdfs::directory_iterator(folder)) out.push_back(entry.path().string());
  std::sort(out.begin(), out.end());
  return out;
}

ProgramRun Tool(const std::string& folder, const std::vector<std::string>& argv) {
  static int count = 0;
  brz::SpawnRequest request;
  request.argv = argv;
  return RunWith(folder, "tool" + std::to_string(++count), request);
}

// The demonstration program of 17 companies, run once so that the local user exists; that user's
// reporter.ini asks for labels of the whole list and an export of "nm|pscod" (a names line, rows,
// tabs, ANSI) into the destination.
::testing::AssertionResult PrepareProgram(const TestFolder& folder, const std::string& destination) {
  const std::string program = folder / "program";
  ProgramOptions options;
  options.demo = true;
  options.companies = 17;
  ::testing::AssertionResult assembled = AssembleProgram(program, options);
  if (!assembled) return assembled;
  ProgramRun start = Drive(folder.path(), {"--drive=fixed", program});
  if (start.code != 0) return ::testing::AssertionFailure() << "the first run failed: " << start.err;
  const std::string user = UserFolder(program);
  if (user.empty()) return ::testing::AssertionFailure() << "no user folder below " << program;
  WriteFile(user + "/reporter.ini",
            "[rpdata]\nwhat_print=1005\ndiapasone=exp_diap(31)\n"
            "export_setup=tp(31)ef(6E6D7C7073636F64)mfs(2D31)tc(31)wn(31)brs(30)tdl(09)orw(31)\n"
            "dst_file=" + destination + "\n");
  stdfs::create_directories(folder / "config/brazenhall");
  // (Under the sanitizers: fontconfig keeps its caches for the life of the driver.)
  WriteFile(folder / "lsan.supp", "leak:libfontconfig.so\n");
  return ::testing::AssertionSuccess();
}

// The session's environment: the user's configuration and data folders, and more.
brz::SpawnRequest Session(const TestFolder& folder, std::vector<std::string> environment) {
  brz::SpawnRequest session;
  session.argv = {"bash", "-c", kSession, "session", BRZ_DRIVE_PROGRAM, folder / "program"};
  environment.push_back("XDG_CONFIG_HOME=" + (folder / "config"));
  environment.push_back("XDG_DATA_HOME=" + (folder / "data"));
  environment.push_back("LSAN_OPTIONS=suppressions=" + (folder / "lsan.supp"));
  session.environment = environment;
  return session;
}

TEST(ReportDriveTest, LabelsPrintAsPdfAndTheExportFileHoldsTheList) {
  TestFolder folder("report_drive");
  const std::string program = folder / "program";
  const std::string destination = folder / "export.txt";
  const std::string pdf = folder / "pdf";
  ASSERT_TRUE(PrepareProgram(folder, destination));
  stdfs::create_directories(pdf);
  WriteFile(folder / "config/brazenhall/printer.ini", "[printer]\npdf_folder=" + pdf + "\n");

  // (A printer setting that is not found would print into the data folder: that is the test's too.)
  ProgramRun run = RunWith(folder.path(), "session", Session(folder, {}));
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_NE(lines[0], "list ") << run.out;
  EXPECT_EQ(lines[1], "report");
  EXPECT_EQ(lines[2], "report");

  // 17 labels, 16 a sheet: two documents.
  const std::vector<std::string> documents = Pdfs(pdf);
  ASSERT_EQ(documents.size(), 2u) << EngineLog(program);
  ProgramRun text = Tool(folder.path(), {"pdftotext", "-enc", "UTF-8", documents[0], "-"});
  ASSERT_EQ(text.code, 0) << text.err;
  // The first company's name (from the export of the same list) as text.
  ProgramRun names = Tool(folder.path(), {"iconv", "-f", "CP1251", "-t", "UTF-8", destination});
  ASSERT_EQ(names.code, 0) << names.err;
  const std::vector<std::string> named = Lines(names.out);
  ASSERT_GE(named.size(), 2u);
  const std::string first_name = named[1].substr(0, named[1].find('\t'));
  EXPECT_TRUE(Holds(text.out, first_name)) << first_name << "\n" << text.out;
  ProgramRun fonts = Tool(folder.path(), {"pdffonts", documents[0]});
  ASSERT_EQ(fonts.code, 0) << fonts.err;
  EXPECT_TRUE(Holds(fonts.out, " yes ")) << fonts.out;

  // The names line and one row a company, in CP1251.
  const std::string exported = ReadFile(destination);
  size_t rows = 0;
  for (size_t at = exported.find("\r\n"); at != std::string::npos; at = exported.find("\r\n", at + 2)) ++rows;
  EXPECT_EQ(rows, 18u) << exported;
  EXPECT_EQ(exported.substr(0, exported.find('\t')), "\xCD\xE0\xE7\xE2\xE0\xED\xE8\xE5 \xEA\xEE\xEC\xEF\xE0\xED\xE8\xE8");
}

// Without a printer setting the labels go to the CUPS default destination: the test's own cupsd
// with a cups-pdf queue. One job "PrintItem" a sheet lands where cups-pdf writes.
TEST(ReportDriveTest, LabelsGoToTheCupsDefaultDestinationOneJobASheet) {
  if (!brz::RunsAsSuperUser()) GTEST_SKIP() << "cups-pdf only runs as root: the CUPS print test is skipped";
  TestFolder folder("report_drive_cups");
  ASSERT_TRUE(PrepareProgram(folder, folder / "export.txt"));
  CupsPdfServer cups;
  ASSERT_TRUE(cups.Start(folder.path()));
  ProgramRun run = RunWith(folder.path(), "session", Session(folder, {"CUPS_SERVER=" + cups.address()}));
  ASSERT_EQ(run.code, 0) << run.out << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  EXPECT_EQ(lines[1], "report");
  const std::set<std::string> made = cups.Documents(2);
  ASSERT_EQ(made.size(), 2u) << "cups-pdf wrote " << made.size() << " documents into " << cups.output_folder()
                             << ": " << cups.Log("error_log") << EngineLog(folder / "program");
  // Each is one A4 page of the job "PrintItem" (cups-pdf renders the glyphs as outlines: no text).
  for (const std::string& document : made) {
    ProgramRun info = Tool(folder.path(), {"pdfinfo", document});
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_TRUE(Holds(info.out, "PrintItem")) << info.out;
    EXPECT_TRUE(Holds(info.out, "Pages:           1\n")) << info.out;
    EXPECT_TRUE(Holds(info.out, "595 x 842 pts (A4)")) << info.out;
  }
  // The page log names each job; each sheet is a job of its own.
  std::set<std::string> jobs;
  for (const std::string& line : Lines(cups.Log("page_log"))) {
    std::istringstream fields(line);
    std::string queue, user, id;
    fields >> queue >> user >> id;
    if (line.find("PrintItem") != std::string::npos) jobs.insert(id);
  }
  EXPECT_EQ(jobs.size(), 2u) << cups.Log("page_log");
}

}  // namespace
}  // namespace brz_test
