// The CUPS road: a cupsd of the test's own on a loopback port with a private configuration, a
// cups-pdf queue as the default destination, and a label run that lands as PDF where cups-pdf
// writes, one job a sheet. The cups-pdf backend runs only as root.
#include "reports/cups_destination.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "platform/loopback_port.h"
#include "platform/process.h"
#include "reports/brz9_printer.h"
#include "reports/tests/report_test_support.h"

namespace report_test {
namespace {

constexpr char kPpd[] = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";

// Where cups-pdf puts the documents of this user: "Out" of its settings, ${HOME}/PDF by default.
std::string cups_pdf_folder() {
  std::string out = "${HOME}/PDF";
  std::ifstream conf("/etc/cups/cups-pdf.conf");
  for (std::string line; std::getline(conf, line);) {
    if (line.rfind("Out ", 0) == 0) out = line.substr(4);
  }
  const char* home = std::getenv("HOME");
  size_t at = out.find("${HOME}");
  if (at != std::string::npos) out.replace(at, 7, home != nullptr ? home : "/root");
  return out;
}

// The documents named after the job "PrintItem" that cups-pdf wrote since `since`.
std::set<std::string> print_items(const std::string& folder,
                                  std::filesystem::file_time_type since) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    if (name.find("PrintItem") != std::string::npos && entry.last_write_time(error) >= since) {
      names.insert(entry.path().string());
    }
  }
  return names;
}

std::string cups_folder;

bool named_queue_finder(print_device_info* out) {
  *out = print_device_info{print_device_kind::cups, "BrzPdf", 210.0f, 297.0f};
  return true;
}

class CupsTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    if (!brz::RunsAsSuperUser()) GTEST_SKIP() << "cups-pdf only runs as root: the CUPS test is skipped";
    // cups-pdf writes every job into one folder of the user's, where each test counts and removes
    // the documents it made: one CUPS test at a time, across build folders too.
    lock_ = ::open("/tmp/brz-cups-pdf-tests.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    ASSERT_GE(lock_, 0) << "the CUPS tests' lock file cannot be opened";
    ASSERT_EQ(::flock(lock_, LOCK_EX), 0) << "the CUPS tests' lock cannot be taken";
    cups_folder = Path("cups");
    for (const char* sub : {"etc", "spool", "cache", "state", "log", "tmp"}) {
      std::filesystem::create_directories(cups_folder + "/" + sub);
    }
    // The filters run as the scheduler's user and write their temporary files here.
    std::filesystem::permissions(cups_folder + "/tmp", std::filesystem::perms::all |
                                                           std::filesystem::perms::sticky_bit);
    port_ = brz::FreeLoopbackPort();
    ASSERT_GT(port_, 0);
    server_ = "127.0.0.1:" + std::to_string(port_);
    std::ofstream(cups_folder + "/etc/cupsd.conf")
        << "Listen " << server_ << "\nLogLevel info\nWebInterface No\nBrowsing Off\n"
        << "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
        << "</Policy>\n";
    std::ofstream(cups_folder + "/etc/cups-files.conf")
        << "ServerRoot " << cups_folder << "/etc\nRequestRoot " << cups_folder << "/spool\n"
        << "TempDir " << cups_folder << "/tmp\nCacheDir " << cups_folder << "/cache\n"
        << "StateDir " << cups_folder << "/state\nAccessLog " << cups_folder << "/log/access_log\n"
        << "ErrorLog " << cups_folder << "/log/error_log\nPageLog " << cups_folder
        << "/log/page_log\nSystemGroup root\n";
    brz::SpawnRequest request;
    request.argv = {"/usr/sbin/cupsd", "-f", "-c", cups_folder + "/etc/cupsd.conf", "-s",
                    cups_folder + "/etc/cups-files.conf"};
    request.output_file = cups_folder + "/log/stdout";
    request.error_file = cups_folder + "/log/stderr";
    std::string error;
    pid_ = brz::SpawnProcess(request, &error);
    ASSERT_GT(pid_, 0) << "cupsd could not be started: " << error;
    for (int i = 0; i < 100 && !brz::LoopbackPortAnswers(port_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(brz::LoopbackPortAnswers(port_))
        << "cupsd did not answer on " << server_ << ": " << ReadFile("cups/log/stderr")
        << ReadFile("cups/log/error_log");
    run_tool({"lpadmin", "-h", server_, "-p", "BrzPdf", "-E", "-v", "cups-pdf:/", "-P", kPpd});
    run_tool({"lpadmin", "-h", server_, "-d", "BrzPdf"});
    setenv("CUPS_SERVER", server_.c_str(), 1);
    cupsSetServer(server_.c_str());
    std::filesystem::create_directories(Path("config"));
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
    output_ = cups_pdf_folder();
    output_existed_ = std::filesystem::exists(output_);
    start_ = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(1);
  }
  void TearDown() override {
    if (pid_ > 0) {
      EXPECT_TRUE(brz::StopProcess(pid_, 5000));
    }
    for (const std::string& made : print_items(output_, start_)) std::filesystem::remove(made);
    std::error_code error;
    if (!output_existed_ && !output_.empty() && std::filesystem::is_empty(output_, error)) {
      std::filesystem::remove(output_, error);
    }
    unsetenv("CUPS_SERVER");
    unsetenv("XDG_CONFIG_HOME");
    cupsSetServer(nullptr);
    if (lock_ >= 0) ::close(lock_);
    ReportTest::TearDown();
  }
  // The documents cups-pdf made since the start, once the scheduler has completed `count` jobs
  // (or after a minute).
  std::set<std::string> NewItems(size_t count) {
    for (int i = 0; i < 600; ++i) {
      std::string log = ReadFile("cups/log/error_log");
      size_t completed = 0;
      for (size_t at = 0; (at = log.find("Job completed", at)) != std::string::npos; ++at) ++completed;
      if (completed >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return print_items(output_, start_);
  }

  int32_t port_ = -1;
  int32_t pid_ = -1;
  int lock_ = -1;
  std::string server_;
  std::string output_;
  std::filesystem::file_time_type start_;
  bool output_existed_ = true;
};

TEST_F(CupsTest, ALabelRunLandsAsOneCupsPdfJobASheet) {
  set_print_device_finder(nullptr);
  cups_default_destination destination;
  ASSERT_TRUE(cups_find_default(&destination));
  EXPECT_EQ(destination.name, "BrzPdf");
  EXPECT_GT(destination.width_mm, 200);
  auto reporter = MakeReporter(demo_companies(17));
  kept_progress progress;
  reporter->set_progress(&progress);
  std::unique_ptr<report_mission> job = MakeJob(kPrintLabels);
  EXPECT_EQ(job->printer().device().kind, print_device_kind::cups);
  ASSERT_TRUE(reporter->run_print(nullptr, job.get())) << Log();
  std::set<std::string> made = NewItems(2);
  ASSERT_EQ(made.size(), 2u) << "cups-pdf wrote nothing into " << output_ << ": "
                             << ReadFile("cups/log/error_log");
  for (const std::string& file : made) {
    EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
  }
  EXPECT_NE(ReadFile("cups/log/page_log").find("PrintItem"), std::string::npos)
      << ReadFile("cups/log/page_log");
}

TEST_F(CupsTest, ARefusedSubmissionFailsTheRun) {
  ASSERT_TRUE(brz::StopProcess(pid_, 5000));
  pid_ = -1;
  set_print_device_finder(named_queue_finder);
  auto reporter = MakeReporter(demo_companies(1));
  kept_progress progress;
  reporter->set_progress(&progress);
  std::unique_ptr<report_mission> job = MakeJob(kPrintEnvelopes);
  EXPECT_FALSE(reporter->run_print(nullptr, job.get()));
  EXPECT_NE(utf8(progress.texts.back()).find("печать не выполнена!"), std::string::npos);
  EXPECT_NE(Log().find("CUPS refused the document"), std::string::npos);
}

}  // namespace
}  // namespace report_test
