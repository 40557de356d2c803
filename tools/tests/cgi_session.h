// The fixture of the tests that use the CGI front behind nginx and fcgiwrap as a browser does: a
// program folder with the demonstration database, the web server started on it, and a session
// that opened the edition; requests are posted with the session's token.
#ifndef BRZ_TOOLS_TESTS_CGI_SESSION_H_
#define BRZ_TOOLS_TESTS_CGI_SESSION_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tests/page_text.h"
#include "tools/tests/program_fixture.h"
#include "tools/tests/web_server.h"

namespace brz_test {

inline constexpr char kCgiScript[] = "/Scripts/brz9.exe";

// The lines of an access log that asked for a file of the program's lib/, pic/, patrns/ or an
// edition's pictures and got 404 ("" when none).
inline std::string MissingProgramFiles(const std::string& access_log) {
  std::string missing;
  for (const std::string& line : Lines(access_log)) {
    if (!Holds(line, "\" 404 ")) continue;
    if (Holds(line, "GET /lib/") || Holds(line, "GET /pic/") || Holds(line, "GET /patrns/") || Holds(line, "GET /db/")) {
      missing += line + "\n";
    }
  }
  return missing;
}

class CgiSessionTest : public ::testing::Test {
 protected:
  // The program folder with a demo of that many companies and the web server on it.
  void StartServer(int32_t companies) {
    ProgramOptions options;
    options.demo = true;
    options.companies = companies;
    options.cgi = true;
    options.home_url = web_.Host();
    ASSERT_TRUE(AssembleProgram(program_, options));
    ASSERT_TRUE(web_.Start(folder_.path(), program_, program_ + "/brz9_cgi"));
  }
  // A new session (its first request's fields added to the query) that opened the demo edition;
  // the page of the opening.
  std::string OpenSession(const std::string& first_fields = "") {
    HttpAnswer home = web_.Fetch(std::string(kCgiScript) + (first_fields.empty() ? "" : "?" + first_fields));
    EXPECT_EQ(home.status, 200) << home.body;
    token_ = SessionToken(home.body);
    EXPECT_FALSE(token_.empty()) << home.body;
    return Post("usr_data=OPENDB(disk,e00000001)");
  }
  // `count` new sessions at once, each of which opened the demo edition; their tokens ("" for one
  // that got no token; a failure is reported).
  std::vector<std::string> OpenSessions(int count) {
    std::vector<std::string> tokens;
    std::vector<std::string> bodies;
    for (const HttpAnswer& home :
         web_.FetchAll(std::vector<std::string>(count, std::string(kCgiScript) + "?usr_data=HOME"), {}, false)) {
      EXPECT_EQ(home.status, 200) << home.body;
      tokens.push_back(SessionToken(home.body));
      EXPECT_FALSE(tokens.back().empty()) << home.body;
      bodies.push_back("SSr=" + tokens.back() + "&usr_data=OPENDB(disk,e00000001)");
    }
    for (const HttpAnswer& open : web_.FetchAll(std::vector<std::string>(count, kCgiScript), bodies, true)) {
      EXPECT_EQ(open.status, 200);
      EXPECT_FALSE(IsPanelPage(open.body)) << open.body;
    }
    return tokens;
  }
  // A posted request of the session; the page.
  std::string Post(const std::string& fields) {
    HttpAnswer answer = web_.Fetch(kCgiScript, "SSr=" + token_ + "&" + fields, true);
    EXPECT_EQ(answer.status, 200) << answer.headers;
    return answer.body;
  }
  // The address of a GET request of the session.
  std::string Query(const std::string& fields) const { return std::string(kCgiScript) + "?SSr=" + token_ + "&" + fields; }
  // The engine's reports on its error stream (fcgiwrap passes them to nginx's error log).
  bool EngineReported() const {
    const std::string log = web_.ErrorLog();
    return Holds(log, "AddressSanitizer") || Holds(log, "runtime error") || Holds(log, "LeakSanitizer");
  }
  // Whether a page is the database panel (the edition's entries to open).
  static bool IsPanelPage(const std::string& page) { return Holds(page, "dbStck_n"); }

  TestFolder folder_{std::string("cgi_session_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string program_ = folder_ / "program";
  WebServer web_;
  std::string token_;
};

}  // namespace brz_test

#endif  // BRZ_TOOLS_TESTS_CGI_SESSION_H_
