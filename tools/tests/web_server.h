// The web server of the tests: nginx on a free loopback port with the project's own configuration
// (deploy/nginx-brazenhall.conf, its names filled in), its pid file, logs and temporary folders in
// the test's folder, serving only the program folder's lib/, pic/, patrns/, answers/ and the editions' paid-entry
// pictures and,
// through fcgiwrap on a unix socket, the CGI front at /Scripts/brz9.exe; plus an
// HTTP client (curl) and headless Chromium. The socket lies directly in /tmp, named by process
// and port: a socket path may hold at most 108 bytes, and the test folders are deeper.
#ifndef BRZ_TOOLS_TESTS_WEB_SERVER_H_
#define BRZ_TOOLS_TESTS_WEB_SERVER_H_

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tools/tests/service_harness.h"

namespace brz_test {

// One answer of the web server.
struct HttpAnswer {
  int32_t status = 0;    // 0 when curl failed
  std::string headers;   // the header lines as received
  std::string body;
};

class WebServer {
 public:
  // The port is chosen at once, so that the program folder can be given the home address first.
  WebServer() : port_(FreePort()) {}
  ~WebServer() { Stop(); }

  // Starts fcgiwrap (when cgi is not empty: the CGI program that /Scripts/brz9.exe runs) and nginx
  // for the program folder; their files go into "<folder>/web".
  ::testing::AssertionResult Start(const std::string& folder, const std::string& program, const std::string& cgi) {
    dir_ = folder + "/web";
    stdfs::create_directories(dir_ + "/temp");
    if (port_ < 1) return ::testing::AssertionFailure() << "no free port for nginx";
    socket_ = "/tmp/brz-fcgi-" + std::to_string(brz::CurrentProcessId()) + "-" + std::to_string(port_) + ".sock";
    const std::string socket = socket_;
    if (!cgi.empty()) {
      brz::SpawnRequest fcgi;
      fcgi.argv = {"fcgiwrap", "-c", std::to_string(cgi_children_), "-s", "unix:" + socket, "-p", cgi};
      fcgi.error_file = dir_ + "/fcgiwrap.log";
      ::testing::AssertionResult started = fcgiwrap_.StartOnFile(fcgi, socket);
      if (!started) return started;
    }
    WriteFile(dir_ + "/nginx.conf", Config(program, cgi, socket));
    brz::SpawnRequest nginx;
    nginx.argv = {"nginx", "-p", dir_, "-c", dir_ + "/nginx.conf", "-e", dir_ + "/error.log"};
    nginx.error_file = dir_ + "/nginx.stderr";
    return nginx_.StartOnPort(nginx, port_);
  }
  void Stop() {
    nginx_.Stop();
    fcgiwrap_.Stop();
    if (!socket_.empty()) stdfs::remove(socket_);
  }

  // The number of CGI processes fcgiwrap runs at once (8 unless set before Start).
  void set_cgi_children(int children) { cgi_children_ = children; }
  // Lines of the server block added to the configuration (further locations), before Start.
  void AddServerLines(const std::string& lines) { server_lines_ += lines; }

  int32_t port() const { return port_; }
  // The host of the home address: "127.0.0.1:<port>".
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string Url(const std::string& path) const { return "http://" + Host() + path; }
  std::string AccessLog() const { return ReadFile(dir_ + "/access.log"); }
  std::string ErrorLog() const { return ReadFile(dir_ + "/error.log"); }

  // A GET, or a POST of the body, through curl. Extra arguments go before the URL.
  HttpAnswer Fetch(const std::string& path, const std::string& body = "", bool post = false,
                   const std::vector<std::string>& extra = {}) {
    return FetchAll({path}, {body}, post, extra)[0];
  }
  // The requests at once (one curl each, all started before the first is waited for); the
  // answers in the order of the paths. bodies (when not empty) go with the paths one for one.
  std::vector<HttpAnswer> FetchAll(const std::vector<std::string>& paths, const std::vector<std::string>& bodies,
                                   bool post, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> stems;
    std::vector<int32_t> pids;
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::string stem = dir_ + "/fetch" + std::to_string(++fetches_);
      brz::SpawnRequest curl;
      curl.argv = {"curl", "-s", "-o", stem + ".body", "-D", stem + ".head", "-w", "%{http_code}"};
      if (post) {
        WriteFile(stem + ".post", i < bodies.size() ? bodies[i] : "");
        curl.argv.insert(curl.argv.end(), {"--data-binary", "@" + stem + ".post"});
      }
      curl.argv.insert(curl.argv.end(), extra.begin(), extra.end());
      curl.argv.push_back(Url(paths[i]));
      curl.output_file = stem + ".code";
      curl.error_file = stem + ".err";
      std::string error;
      pids.push_back(brz::SpawnProcess(curl, &error));
      EXPECT_GT(pids.back(), 0) << error;
      stems.push_back(stem);
    }
    std::vector<HttpAnswer> answers(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
      int32_t code = -1;
      const bool ended = brz::WaitProcess(pids[i], 120000, &code);
      if (!ended) brz::StopProcess(pids[i], 1000);
      EXPECT_TRUE(ended && code == 0) << "curl " << paths[i] << " (" << code << "): " << ReadFile(stems[i] + ".err");
      answers[i].status = std::atoi(ReadFile(stems[i] + ".code").c_str());
      answers[i].headers = ReadFile(stems[i] + ".head");
      answers[i].body = ReadFile(stems[i] + ".body");
    }
    return answers;
  }

  // Loads the address in headless Chromium and gives the DOM it built (empty, with a test failure,
  // when Chromium failed). With a budget, the page's timers and the loads they start run for that
  // many milliseconds of virtual time first.
  std::string DumpDom(const std::string& path, int budget_ms = 0) {
    const std::string stem = dir_ + "/dom" + std::to_string(++fetches_);
    brz::SpawnRequest chromium;
    chromium.argv = {"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                     "--user-data-dir=" + dir_ + "/chromium", "--dump-dom"};
    if (budget_ms > 0) chromium.argv.push_back("--virtual-time-budget=" + std::to_string(budget_ms));
    chromium.argv.push_back(Url(path));
    chromium.environment = {"HOME=" + dir_};
    chromium.output_file = stem + ".out";
    chromium.error_file = stem + ".err";
    int32_t code = -1;
    EXPECT_TRUE(RunProgram(chromium, 120000, &code));
    EXPECT_EQ(code, 0) << FileTail(chromium.error_file);
    return ReadFile(chromium.output_file);
  }

  // Loads the address in headless Chromium and writes a screenshot (PNG) of the window size; a
  // budget as for DumpDom.
  ::testing::AssertionResult Screenshot(const std::string& path, const std::string& png, int width = 1280,
                                        int height = 1024, int budget_ms = 0) const {
    brz::SpawnRequest chromium;
    chromium.argv = {"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                     "--user-data-dir=" + dir_ + "/chromium", "--screenshot=" + png,
                     "--window-size=" + std::to_string(width) + "," + std::to_string(height)};
    if (budget_ms > 0) chromium.argv.push_back("--virtual-time-budget=" + std::to_string(budget_ms));
    chromium.argv.push_back(Url(path));
    chromium.environment = {"HOME=" + dir_};
    chromium.output_file = dir_ + "/chromium.out";
    chromium.error_file = dir_ + "/chromium.err";
    int32_t code = -1;
    ::testing::AssertionResult ran = RunProgram(chromium, 120000, &code);
    if (!ran) return ran;
    if (code != 0 || !stdfs::exists(png)) {
      return ::testing::AssertionFailure() << "chromium ended with code " << code << " and no screenshot\n"
                                           << FileTail(chromium.error_file);
    }
    return ::testing::AssertionSuccess();
  }

 private:
  // The shipped configuration (deploy/nginx-brazenhall.conf) with the names it documents filled
  // in; the further locations go into its locations.d/.
  std::string Config(const std::string& program, const std::string& cgi, const std::string& socket) const {
    stdfs::create_directories(dir_ + "/locations.d");
    WriteFile(dir_ + "/locations.d/test.conf", server_lines_);
    std::string c = ReadFile(BRZ_SOURCE_ROOT "/deploy/nginx-brazenhall.conf");
    EXPECT_FALSE(c.empty()) << "no deploy/nginx-brazenhall.conf";
    const passwd* account = ::getpwuid(::geteuid());
    const group* group_entry = ::getgrgid(::getegid());
    const std::vector<std::pair<std::string, std::string>> names = {
        {"@PORT@", std::to_string(port_)},
        {"@USER@", account != nullptr ? account->pw_name : "nobody"},
        {"@GROUP@", group_entry != nullptr ? group_entry->gr_name : "nogroup"},
        {"@RUN@", dir_},
        {"@PROGRAM@", program},
        {"@SOCKET@", socket},
        {"@CGI@", cgi.empty() ? program + "/brz9_cgi" : cgi}};
    for (const auto& [name, value] : names) {
      for (size_t at = c.find(name); at != std::string::npos; at = c.find(name, at + value.size())) {
        c.replace(at, name.size(), value);
      }
    }
    return c;
  }

  std::string dir_;
  std::string socket_;
  std::string server_lines_;
  int cgi_children_ = 8;
  int32_t port_ = -1;
  int fetches_ = 0;
  Service fcgiwrap_{"fcgiwrap"};
  Service nginx_{"nginx"};
};

}  // namespace brz_test

#endif  // BRZ_TOOLS_TESTS_WEB_SERVER_H_
