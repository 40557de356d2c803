// The CUPS road: a cupsd of the test's own on a loopback port with a private configuration, a
// cups-pdf queue as the default destination, and a label run that lands as PDF where cups-pdf
// writes, one job a sheet. The cups-pdf backend runs only as root.
#include "reports/cups_destination.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/process.h"
#include "reports/brz9_printer.h"
#include "reports/tests/report_test_support.h"
#include "tools/tests/cups_server.h"

namespace report_test {
namespace {

// Names the queue without asking CUPS, so a job can still be made for it when the server is
// already stopped.
bool named_queue_finder(print_device_info* out) {
  *out = print_device_info{print_device_kind::cups, "BrzPdf", 210.0f, 297.0f};
  return true;
}

class CupsTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // A skip ends SetUp here, but TearDown still runs, so Stop() has to cope with a server that
    // was not started.
    if (!brz::RunsAsSuperUser()) GTEST_SKIP() << "cups-pdf only runs as root: the CUPS test is skipped";
    ASSERT_TRUE(server_.Start(folder_));
    // The address is set in two ways: the variable reaches programs started from here, and
    // cupsSetServer changes the address the library uses in this thread, even if it has settled on
    // one before.
    setenv("CUPS_SERVER", server_.address().c_str(), 1);
    cupsSetServer(server_.address().c_str());
    std::filesystem::create_directories(Path("config"));
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
  }
  void TearDown() override {
    server_.Stop();
    unsetenv("CUPS_SERVER");
    unsetenv("XDG_CONFIG_HOME");
    // Null puts the library back on its default server, so later tests do not call the stopped
    // one.
    cupsSetServer(nullptr);
    ReportTest::TearDown();
  }

  brz_test::CupsPdfServer server_;
};

TEST_F(CupsTest, ALabelRunLandsAsOneCupsPdfJobASheet) {
  // Without a finder of the test's own the job looks up the default queue through CUPS, the road
  // under test.
  set_print_device_finder(nullptr);
  cups_default_destination destination;
  ASSERT_TRUE(cups_find_default(&destination));
  EXPECT_EQ(destination.name, "BrzPdf");
  EXPECT_GT(destination.width_mm, 200);
  // Seventeen companies run over one sheet of labels into a second, and each sheet is a job, so
  // two documents are expected below.
  auto reporter = MakeReporter(demo_companies(17));
  kept_progress progress;
  reporter->set_progress(&progress);
  std::unique_ptr<report_mission> job = MakeJob(kPrintLabels);
  EXPECT_EQ(job->printer().device().kind, print_device_kind::cups);
  ASSERT_TRUE(reporter->run_print(nullptr, job.get())) << Log();
  std::set<std::string> made = server_.Documents(2);
  ASSERT_EQ(made.size(), 2u) << "cups-pdf wrote nothing into " << server_.output_folder() << ": "
                             << server_.Log("error_log");
  for (const std::string& file : made) {
    EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
  }
  EXPECT_NE(server_.Log("page_log").find("PrintItem"), std::string::npos) << server_.Log("page_log");
}

TEST_F(CupsTest, ARefusedSubmissionFailsTheRun) {
  // The server goes down before the job is made, so the submission is what fails. TearDown stops
  // it a second time.
  server_.Stop();
  set_print_device_finder(named_queue_finder);
  auto reporter = MakeReporter(demo_companies(1));
  kept_progress progress;
  reporter->set_progress(&progress);
  std::unique_ptr<report_mission> job = MakeJob(kPrintEnvelopes);
  EXPECT_FALSE(reporter->run_print(nullptr, job.get()));
  // The progress texts are not UTF-8, so they are converted before the comparison. The user sees
  // the general failure, and the log names CUPS as the cause.
  EXPECT_NE(utf8(progress.texts.back()).find("печать не выполнена!"), std::string::npos);
  EXPECT_NE(Log().find("CUPS refused the document"), std::string::npos);
}

}  // namespace
}  // namespace report_test
