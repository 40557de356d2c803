// Tests of the CGI front behind nginx and fcgiwrap: the home page with its style sheets and
// pictures in headless Chromium, a session resumed by the page's SSr, twenty parallel sessions,
// the refusal of a body over the limit; and the front run straight from a CGI environment.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tools/tests/page_text.h"
#include "tools/tests/program_fixture.h"
#include "tools/tests/web_server.h"

namespace brz_test {
namespace {

constexpr char kScript[] = "/Scripts/brz9.exe";

// The temporary users' session folders ("__<id>") below users/temp.
std::set<std::string> SessionFolders(const std::string& program) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : stdfs::recursive_directory_iterator(program + "/users/temp", error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_directory() && name.rfind("__", 0) == 0) names.insert(name);
  }
  return names;
}

bool HasHeader(const std::string& headers, const std::string& line) {
  std::string a = headers;
  std::string b = line;
  for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return Holds(a, b);
}

// The paths on the web server of the files a page loads (style sheets, scripts, pictures): its
// relative addresses below lib/, pic/ and patrns/, and its absolute ones on the home address.
std::set<std::string> PageResources(const std::string& page, const std::string& home) {
  static const std::regex address("(?:src|SRC|href|HREF|background)=[\"']?([^\"' >]+)");
  std::set<std::string> paths;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), address); it != std::sregex_iterator(); ++it) {
    std::string target = (*it)[1].str();
    if (target.rfind(home, 0) == 0) target = target.substr(home.size());
    if (!target.empty() && target[0] == '/') target = target.substr(1);
    for (const char* folder : {"lib/", "pic/", "patrns/"}) {
      if (target.rfind(folder, 0) == 0) paths.insert("/" + target);
    }
  }
  return paths;
}

// The access-log lines that answered 404 or 502.
std::vector<std::string> FailedRequests(const std::string& log) {
  std::vector<std::string> failed;
  for (const std::string& line : Lines(log)) {
    if (Holds(line, "\" 404 ") || Holds(line, "\" 502 ")) failed.push_back(line);
  }
  return failed;
}

class CgiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramOptions options;
    options.cgi = true;
    options.home_url = web_.Host();
    ASSERT_TRUE(AssembleProgram(program_, options));
    ASSERT_TRUE(web_.Start(folder_.path(), program_, program_ + "/brz9_cgi"));
  }

  // Runs the CGI front straight, with the CGI environment and the body on its standard input.
  ProgramRun RunCgi(const std::vector<std::string>& environment, const std::string& body = "") {
    brz::SpawnRequest cgi;
    cgi.argv = {program_ + "/brz9_cgi"};
    cgi.environment = environment;
    return RunWith(folder_.path(), "cgi" + std::to_string(++runs_), cgi, body);
  }

  TestFolder folder_{std::string("cgi_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string program_ = folder_ / "program";
  WebServer web_;
  int runs_ = 0;
};

TEST_F(CgiTest, TheHomePageLoadsWithItsStyleSheetsAndPicturesInChromium) {
  HttpAnswer home = web_.Fetch(kScript);
  ASSERT_EQ(home.status, 200) << home.headers << home.body;
  EXPECT_TRUE(HasHeader(home.headers, "Content-Type: text/html; charset=UTF-8")) << home.headers;
  EXPECT_FALSE(Holds(home.body, program_)) << "a server path in the page";
  EXPECT_FALSE(SessionToken(home.body).empty()) << home.body;
  EXPECT_TRUE(PagePasses(folder_.path(), "home.htm", home.body));

  const std::string png = folder_ / "home.png";
  ASSERT_TRUE(web_.Screenshot(kScript, png));
  const std::string image = ReadFile(png);
  EXPECT_EQ(image.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
  // Every style sheet, script and picture of the page was fetched, and nothing failed.
  const std::string log = web_.AccessLog();
  const std::set<std::string> resources = PageResources(home.body, web_.Url(""));
  EXPECT_EQ(resources.count("/lib/brz9_2007.css"), 1u) << home.body;
  for (const std::string& path : resources) {
    EXPECT_TRUE(Holds(log, "GET " + path + " HTTP/1.1\" 200")) << path << "\n" << log;
  }
  EXPECT_EQ(FailedRequests(log), std::vector<std::string>{}) << log;
}

TEST_F(CgiTest, APostWithThePagesTokenResumesTheSession) {
  HttpAnswer first = web_.Fetch(kScript);
  ASSERT_EQ(first.status, 200);
  const std::string token = SessionToken(first.body);
  ASSERT_FALSE(token.empty()) << first.body;
  const std::set<std::string> sessions = SessionFolders(program_);
  ASSERT_EQ(sessions.size(), 1u);

  HttpAnswer second = web_.Fetch(kScript, "SSr=" + token + "&usr_data=HOME", true);
  ASSERT_EQ(second.status, 200) << second.body;
  EXPECT_EQ(SessionToken(second.body), token);
  EXPECT_EQ(SessionFolders(program_), sessions);
  EXPECT_TRUE(PagePasses(folder_.path(), "second.htm", second.body));
}

TEST_F(CgiTest, TwentyParallelSessionsEachGetTheirOwnPageAndKeepTheirFolders) {
  const std::vector<std::string> paths(20, std::string(kScript) + "?usr_data=HOME");
  const std::vector<HttpAnswer> answers = web_.FetchAll(paths, {}, false);
  std::set<std::string> tokens;
  for (const HttpAnswer& answer : answers) {
    EXPECT_EQ(answer.status, 200) << answer.body;
    const std::string token = SessionToken(answer.body);
    EXPECT_FALSE(token.empty()) << answer.body;
    tokens.insert(token);
  }
  EXPECT_EQ(tokens.size(), 20u);
  const std::set<std::string> folders = SessionFolders(program_);
  for (const std::string& token : tokens) {
    const size_t cut = token.rfind("__");
    ASSERT_NE(cut, std::string::npos) << token;
    EXPECT_EQ(folders.count(token.substr(cut)), 1u) << token;
  }
  // The private folders of the requests are gone; nothing else was left in temp/.
  EXPECT_EQ(FolderNames(program_ + "/temp"), std::vector<std::string>{});
  EXPECT_EQ(FailedRequests(web_.AccessLog()), std::vector<std::string>{});
}

TEST_F(CgiTest, ABodyOverTheLimitIsRefusedWithTheHeaderFirst) {
  const std::string body(16 * 1024 * 1024 + 1, 'a');
  HttpAnswer refused = web_.Fetch(kScript, body, true);
  EXPECT_EQ(refused.status, 413) << refused.headers << refused.body;
  EXPECT_TRUE(HasHeader(refused.headers, "Content-Type: text/html; charset=UTF-8")) << refused.headers;
  EXPECT_TRUE(Holds(refused.body, "over the limit of 16777216 bytes")) << refused.body;
  EXPECT_EQ(FailedRequests(web_.AccessLog()), std::vector<std::string>{});
  EXPECT_FALSE(Holds(web_.ErrorLog(), "upstream prematurely closed")) << web_.ErrorLog();

  ProgramRun direct = RunCgi({"REQUEST_METHOD=POST", "CONTENT_LENGTH=99999999999"});
  EXPECT_EQ(direct.code, 0);
  EXPECT_EQ(direct.out.rfind("Content-type: text/html; charset=UTF-8\r\n", 0), 0u) << direct.out;
  EXPECT_TRUE(SessionFolders(program_).empty());
}

TEST_F(CgiTest, StandardOutputCarriesExactlyOneAnswer) {
  ProgramRun page = RunCgi({"REQUEST_METHOD=GET", "QUERY_STRING=usr_data=HOME"});
  EXPECT_EQ(page.code, 0) << page.err;
  ASSERT_EQ(page.out.rfind("Content-type: text/html; charset=UTF-8\r\nContent-Length: ", 0), 0u)
      << page.out.substr(0, 200);
  EXPECT_EQ(page.out.find("Content-type:", 1), std::string::npos);
  const size_t body = page.out.find("\r\n\r\n") + 4;
  // The length is the page's, to the byte.
  EXPECT_EQ(page.out.substr(0, body).find("Content-Length: " + std::to_string(page.out.size() - body) + "\r\n"),
            std::string("Content-type: text/html; charset=UTF-8\r\n").size());
  EXPECT_TRUE(PagePasses(folder_.path(), "direct.htm", page.out.substr(body)));

  // A setup file that lacks its keys: the module's start-up error page, and nothing else.
  WriteFile(program_ + "/brz9x.ini", "[DEFAULTS]\r\ninstal_complete=1\r\n");
  ProgramRun broken = RunCgi({"REQUEST_METHOD=GET", "QUERY_STRING=usr_data=HOME"});
  EXPECT_EQ(broken.code, 0) << broken.err;
  EXPECT_EQ(broken.out.rfind("Content-type: text/html", 0), 0u) << broken.out;
  EXPECT_TRUE(Holds(broken.out, "startup process")) << broken.out;
  EXPECT_EQ(broken.out.find("Content-type:", 1), std::string::npos) << broken.out;
}

}  // namespace
}  // namespace brz_test
