// The print server of the tests: a cupsd of the test's own on a free loopback port, its private
// configuration, spool and logs in the test's folder, with a cups-pdf queue "BrzPdf" as its default
// destination, and the documents cups-pdf writes for this user. cups-pdf runs only as root (a test
// skips itself otherwise). It writes every job into one folder of the user's, where each test
// counts and removes the documents it made: one CUPS test at a time, across build folders too.
#ifndef BRZ_TOOLS_TESTS_CUPS_SERVER_H_
#define BRZ_TOOLS_TESTS_CUPS_SERVER_H_

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/tests/service_harness.h"

namespace brz_test {

class CupsPdfServer {
 public:
  static constexpr char kQueue[] = "BrzPdf";

  CupsPdfServer() = default;
  ~CupsPdfServer() { Stop(); }
  CupsPdfServer(const CupsPdfServer&) = delete;
  CupsPdfServer& operator=(const CupsPdfServer&) = delete;

  // Starts cupsd with its files in "<folder>/cups" and adds the queue as the default destination.
  ::testing::AssertionResult Start(const std::string& folder) {
    lock_ = ::open("/tmp/brz-cups-pdf-tests.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX) != 0) {
      return ::testing::AssertionFailure() << "the CUPS tests' lock cannot be taken";
    }
    dir_ = folder + "/cups";
    for (const char* sub : {"etc", "spool", "cache", "state", "log", "tmp"}) stdfs::create_directories(dir_ + "/" + sub);
    // The filters run as the scheduler's user and write their temporary files here.
    stdfs::permissions(dir_ + "/tmp", stdfs::perms::all | stdfs::perms::sticky_bit);
    port_ = FreePort();
    if (port_ < 1) return ::testing::AssertionFailure() << "no free port for cupsd";
    address_ = "127.0.0.1:" + std::to_string(port_);
    WriteFile(dir_ + "/etc/cupsd.conf",
              "Listen " + address_ + "\nLogLevel info\nWebInterface No\nBrowsing Off\n" +
                  "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n" +
                  "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n" +
                  "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n");
    WriteFile(dir_ + "/etc/cups-files.conf",
              "ServerRoot " + dir_ + "/etc\nRequestRoot " + dir_ + "/spool\nTempDir " + dir_ + "/tmp\n" +
                  "CacheDir " + dir_ + "/cache\nStateDir " + dir_ + "/state\nAccessLog " + dir_ +
                  "/log/access_log\nErrorLog " + dir_ + "/log/error_log\nPageLog " + dir_ +
                  "/log/page_log\nSystemGroup root\n");
    brz::SpawnRequest request;
    request.argv = {"/usr/sbin/cupsd", "-f", "-c", dir_ + "/etc/cupsd.conf", "-s", dir_ + "/etc/cups-files.conf"};
    request.output_file = dir_ + "/log/stdout";
    request.error_file = dir_ + "/log/stderr";
    ::testing::AssertionResult started = cupsd_.StartOnPort(request, port_);
    if (!started) return started << Log("error_log");
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{"lpadmin", "-h", address_, "-p", kQueue, "-E", "-v", "cups-pdf:/", "-P",
                                   "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"},
          std::vector<std::string>{"lpadmin", "-h", address_, "-d", kQueue}}) {
      brz::SpawnRequest admin;
      admin.argv = argv;
      admin.error_file = dir_ + "/log/lpadmin";
      int32_t code = -1;
      ::testing::AssertionResult ran = RunProgram(admin, 20000, &code);
      if (!ran) return ran;
      if (code != 0) {
        return ::testing::AssertionFailure() << CommandText(admin) << " ended with " << code << ": "
                                             << FileTail(admin.error_file);
      }
    }
    output_ = OutputFolder();
    output_existed_ = stdfs::exists(output_);
    since_ = stdfs::file_time_type::clock::now() - std::chrono::seconds(1);
    return ::testing::AssertionSuccess();
  }

  // Stops cupsd by its id, removes the documents made since the start and gives the lock back.
  void Stop() {
    cupsd_.Stop();
    if (!output_.empty()) {
      for (const std::string& made : Documents(0)) stdfs::remove(made);
      std::error_code error;
      if (!output_existed_ && stdfs::is_empty(output_, error)) stdfs::remove(output_, error);
      output_.clear();
    }
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
  }

  // "127.0.0.1:<port>", for CUPS_SERVER.
  const std::string& address() const { return address_; }
  // A log of the scheduler ("error_log", "page_log").
  std::string Log(const std::string& name) const { return ReadFile(dir_ + "/log/" + name); }
  // The documents of the job name "PrintItem" cups-pdf wrote since the start, once the scheduler
  // has completed `jobs` jobs (or after a minute).
  std::set<std::string> Documents(size_t jobs) const {
    for (int i = 0; i < 600 && jobs > 0; ++i) {
      const std::string log = Log("error_log");
      size_t completed = 0;
      for (size_t at = 0; (at = log.find("Job completed", at)) != std::string::npos; ++at) ++completed;
      if (completed >= jobs) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : stdfs::directory_iterator(output_, error)) {
      const std::string name = entry.path().filename().string();
      if (name.find("PrintItem") != std::string::npos && entry.last_write_time(error) >= since_) {
        names.insert(entry.path().string());
      }
    }
    return names;
  }
  const std::string& output_folder() const { return output_; }

 private:
  // Where cups-pdf puts this user's documents: "Out" of its settings, ${HOME}/PDF by default.
  static std::string OutputFolder() {
    std::string out = "${HOME}/PDF";
    std::ifstream conf("/etc/cups/cups-pdf.conf");
    for (std::string line; std::getline(conf, line);) {
      if (line.rfind("Out ", 0) == 0) out = line.substr(4);
    }
    const char* home = std::getenv("HOME");
    const size_t at = out.find("${HOME}");
    if (at != std::string::npos) out.replace(at, 7, home != nullptr ? home : "/root");
    return out;
  }

  Service cupsd_{"cupsd"};
  int lock_ = -1;
  int32_t port_ = -1;
  std::string dir_;
  std::string address_;
  std::string output_;
  bool output_existed_ = true;
  stdfs::file_time_type since_;
};

}  // namespace brz_test

#endif  // BRZ_TOOLS_TESTS_CUPS_SERVER_H_
