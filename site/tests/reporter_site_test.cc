// The site's reporter on the demonstration edition: the marked company boxes of a request, the
// data source's fields and captions, and whole report runs with scripted dialogs: an export to a
// destination file, a label print into a PDF folder, a cancelled print-manage dialog that prints
// nothing and leaves "reporter.ini" alone, and a failed export that prints nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/decod_input.h"
#include "reports/export_settings.h"
#include "reports/print_device.h"
#include "reports/report_mission.h"
#include "site/reporter_site.h"
#include "site/tests/report_fixture.h"
#include "users/brz9_2007_user.h"

namespace site_test {
namespace {

// The PDF folder of the running test.
std::string& PdfFolder() {
  static std::string folder;
  return folder;
}

bool test_pdf_finder(print_device_info* out) {
  *out = print_device_info();
  out->kind = print_device_kind::pdf_folder;
  out->target = PdfFolder();
  return true;
}

// Answers every dialog with a result and lets the test fill the job's settings first.
class scripted_dialogs : public report_dialog_runner {
 public:
  int32_t run(brz9_reporter_abs* reporter, const char* template_name, int32_t, report_name_choice*) override {
    asked.push_back(template_name);
    if (fill) fill(reporter->job());
    return result;
  }
  std::function<void(report_mission*)> fill;
  int32_t result = kDialogOk;
  std::vector<std::string> asked;
};

std::vector<std::string> PdfFiles(const std::string& folder) {
  std::vector<std::string> out;
  if (!sfs::exists(folder)) return out;
  for (const auto& entry : sfs::directory_iterator(folder)) out.push_back(entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

class ReporterSiteTest : public ReportSiteTest {
 protected:
  void SetUp() override {
    PdfFolder() = root_ + "/pdf";
    sfs::create_directories(PdfFolder());
    set_print_device_finder(test_pdf_finder);
  }
  void TearDown() override { set_print_device_finder(nullptr); }

  site_report_request Request(bool print) {
    site_report_request report;
    report.print = print;
    report.session = "S1";
    report.request = std::string("usr_data=") + (print ? "PRINT2" : "EXPORT2") + "&CHFL=" + list_;
    report.list_name = list_;
    report.list_order = "def";
    return report;
  }
  std::string ReporterIni() { return ReadFile(std::string(site()->request_user()->user_folder()) + "/reporter.ini"); }
};

TEST_F(ReporterSiteTest, TheTickedCompanyBoxesBecomeTheMarkedItems) {
  if (!Open(12)) return;
  DecodInput request;
  request.ReadEnviroment(0, nullptr, "usr_data=PRINT2&CoCHC00000002=on&CoCHC00000005=&CoCHC00000009=on&CoCH=on&CoCH5=on");
  brz9_2007_reporter reporter(site(), false, "S1", list_.c_str(), "", 0, &request);
  EXPECT_EQ(reporter.marked_items(), "CoCHC00000002;CoCHC00000009");
  EXPECT_EQ(reporter.list_order(), "def");

  // The fields are the database's, with their keys and captions.
  int32_t field = -1;
  ASSERT_TRUE(reporter.first_field(&field));
  EXPECT_STREQ(reporter.field_name(field), "nm");
  EXPECT_EQ(reporter.field_by_name("pscod"), 3);
  EXPECT_EQ(reporter.field_by_name("nothing"), -1);
  uint8_t language = 18;
  std::string caption;
  ASSERT_TRUE(reporter.field_caption(0, &language, &caption));
  EXPECT_EQ(caption, BuiltInTextDefault({"", "Название компании"}));
  std::string name;
  reporter.list_name(&language, &name);
  EXPECT_EQ(language, 18);
  EXPECT_EQ(name, BuiltInTextDefault({"", "текущий список"}));
}

TEST_F(ReporterSiteTest, AnExportRunWritesTheChosenCompaniesToTheDestination) {
  if (!Open(12)) return;
  const std::string destination = root_ + "/out.txt";
  scripted_dialogs dialogs;
  dialogs.fill = [&](report_mission* job) {
    zeq_export_setup setup;
    setup.layout_type = 1;
    setup.fields = "nm|pscod";
    setup.with_names = 1;
    std::string text;
    setup.serialize(&text);
    job->settings().set_text("export_setup", text.c_str());
    job->settings().set_text("diapasone", "exp_diap(31)");
    job->settings().set_text("dst_file", destination.c_str());
  };
  EXPECT_TRUE(run_site_report(site(), Request(false), nullptr, &dialogs, nullptr));
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{"export"});
  const std::vector<std::string> rows = CrLfLines(ReadFile(destination));
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0].substr(0, rows[0].find('\t')), BuiltInTextDefault({"", "Название компании"}));
  // The export dialog's choices stay in the working copy: the file is not changed.
  EXPECT_EQ(ReporterIni().find("dst_file"), std::string::npos);
}

TEST_F(ReporterSiteTest, ALabelRunPrintsTheWholeListIntoThePdfFolder) {
  if (!Open(17)) return;
  scripted_dialogs dialogs;
  dialogs.fill = [&](report_mission* job) {
    job->settings().set_long("what_print", 1005);
    job->settings().set_text("diapasone", "exp_diap(31)");
  };
  EXPECT_TRUE(run_site_report(site(), Request(true), nullptr, &dialogs, nullptr));
  EXPECT_EQ(dialogs.asked, std::vector<std::string>{"print_manage"});
  // 16 labels a sheet, each sheet a document.
  EXPECT_EQ(PdfFiles(PdfFolder()), (std::vector<std::string>{"PrintItem-0001.pdf", "PrintItem-0002.pdf"}));
}

TEST_F(ReporterSiteTest, ACancelledOrFailedPrintPrintsNothing) {
  if (!Open(12)) return;
  const std::string before = ReporterIni();
  scripted_dialogs dialogs;
  dialogs.result = kDialogCancel;
  dialogs.fill = [](report_mission* job) { job->settings().set_long("what_print", 1005); };
  EXPECT_FALSE(run_site_report(site(), Request(true), nullptr, &dialogs, nullptr));
  EXPECT_EQ(ReporterIni(), before);
  // OK, but the list of the request is gone: the export fails and nothing is printed.
  dialogs.result = kDialogOk;
  site_report_request report = Request(true);
  report.list_name = "nosuchlist";
  EXPECT_FALSE(run_site_report(site(), report, nullptr, &dialogs, nullptr));
  EXPECT_TRUE(PdfFiles(PdfFolder()).empty());
  // Without dialogs nothing runs.
  EXPECT_FALSE(run_site_report(site(), Request(true), nullptr, nullptr, nullptr));
}

}  // namespace
}  // namespace site_test

// Fontconfig keeps its caches for the life of the process (the printing of these tests loads them).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
