// Tests of the requests outside the page engine through nginx, fcgiwrap and the CGI front: the
// remote calls of the publisher's service (GET_RELEASE with its fetchable file, EXPORT_e2007
// without its data and with a session's list, EMAIL_e2007 to a real mail server and its refusal
// of a second recipient), the normal page without the marker, portal pages from a portal on the
// same nginx with their cache, and the program's own on-line client calling the service at the
// address it posts to.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "online/remote_call.h"
#include "reports/export_settings.h"
#include "storage/fa_priv_ini_file.h"
#include "tools/tests/cgi_session.h"
#include "tools/tests/program_fixture.h"
#include "tools/tests/web_server.h"

namespace brz_test {
namespace {

constexpr char kScript[] = "/Scripts/brz9.exe";

// Sets key=value in the section of a CRLF settings file, replacing the key's line when it is there
// (a later duplicate would not count) and adding the section when it is missing.
void SetSetting(const std::string& file, const std::string& section, const std::string& key,
                const std::string& value) {
  std::vector<std::string> lines = Lines(ReadFile(file));
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  const std::string head = "[" + section + "]";
  size_t at = 0;
  while (at < lines.size() && lines[at] != head) ++at;
  if (at == lines.size()) lines.push_back(head);
  size_t end = at + 1;
  bool set = false;
  for (; end < lines.size() && (lines[end].empty() || lines[end][0] != '['); ++end) {
    if (lines[end].rfind(key + "=", 0) == 0) {
      lines[end] = key + "=" + value;
      set = true;
    }
  }
  if (!set) lines.insert(lines.begin() + static_cast<long>(end), key + "=" + value);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  WriteFile(file, text);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Counts the access-log lines of GET requests for the path.
int Gets(const std::string& log, const std::string& path) {
  int count = 0;
  for (const std::string& line : Lines(log)) count += Holds(line, "\"GET " + path + " HTTP/") ? 1 : 0;
  return count;
}

class OnlineCgiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramOptions options;
    options.cgi = true;
    options.home_url = web_.Host();
    ASSERT_TRUE(AssembleProgram(program_, options));
    setup_ = program_ + "/brz9x.ini";
    // The portal site lies on the same server.
    stdfs::create_directories(portal_ + "/portal");
    web_.AddServerLines("    location = /cgi-bin/brz9 { rewrite ^ /Scripts/brz9.exe last; }\n"
                        "    location /portal/ { root " + portal_ + "; }\n"
                        "    location = /zeq_info.dat { root " + portal_ + "; }\n");
    ASSERT_TRUE(web_.Start(folder_.path(), program_, program_ + "/brz9_cgi"));
  }

  HttpAnswer Call(const std::string& fields) { return web_.Fetch(kScript, "brzRemCall01=1&" + fields, true); }

  ::testing::AssertionResult StartMail() {
    const std::string dir = folder_ / "smtp";
    stdfs::create_directories(dir);
    mail_port_ = FreePort();
    if (mail_port_ < 1) return ::testing::AssertionFailure() << "no free port for the mail server";
    brz::SpawnRequest peer;
    peer.argv = {"/usr/bin/python3", std::string(BRZ_SOURCE_ROOT) + "/online/tests/smtp_peer.py",
                 std::to_string(mail_port_), dir, "accept"};
    peer.error_file = dir + "/peer.stderr";
    ::testing::AssertionResult started = mail_.StartOnFile(peer, dir + "/ready");
    if (!started) return started;
    SetSetting(setup_, "DEFAULTS", "eMail_DomainName", "127.0.0.1");
    SetSetting(setup_, "DEFAULTS", "eMail_Port", std::to_string(mail_port_));
    return ::testing::AssertionSuccess();
  }

  void UsePortal() {
    SetSetting(setup_, "DATABASE", "portals_cache", cache_);
    SetSetting(setup_, "DATABASE", "portals_hosts", "127.0.0.1");
    SetSetting(setup_, "Online", "PortalPort", std::to_string(web_.port()));
  }

  TestFolder folder_{std::string("online_cgi_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string program_ = folder_ / "program";
  std::string portal_ = folder_ / "portal_site";
  std::string cache_ = folder_ / "cache";
  std::string setup_;
  WebServer web_;
  Service mail_{"smtp_peer.py"};
  int mail_port_ = -1;
};

TEST_F(OnlineCgiTest, RemoteCallsAreAnsweredInPlainTextBetweenTheMarkers) {
  HttpAnswer export_call = Call("usr_data=EXPORT_e2007&CHFL=a&LORD=def&setup=x");
  ASSERT_EQ(export_call.status, 200) << export_call.headers << export_call.body;
  EXPECT_TRUE(Holds(Lower(export_call.headers), "content-type: text/plain")) << export_call.headers;
  EXPECT_EQ(export_call.body, "brz9 >>>error=uncomplete data;status=ERR;<<< brz9");

  HttpAnswer release = Call("SSr=&rnd=0000ABCD&usr_data=GET_RELEASE");
  ASSERT_EQ(release.status, 200) << release.body;
  std::smatch match;
  static const std::regex framed("^brz9 >>>file=(http://[^;]+);BRZRelease=23;status=OK;<<< brz9$");
  ASSERT_TRUE(std::regex_match(release.body, match, framed)) << release.body;
  const std::string home = web_.Url("");
  const std::string file = match[1].str();
  ASSERT_EQ(file.rfind(home + "/answers/frm_", 0), 0u) << file;
  HttpAnswer fetched = web_.Fetch(file.substr(home.size()));
  EXPECT_EQ(fetched.status, 200);
  EXPECT_EQ(fetched.body, "file=" + file + ";BRZRelease=23;status=OK;");

  // An unknown command answers nothing between the markers.
  EXPECT_EQ(Call("usr_data=NOSUCH").body, "brz9 >>>" "<<< brz9");
}

TEST_F(OnlineCgiTest, WithoutTheMarkerTheNormalPageComes) {
  for (const std::string& body : {std::string("usr_data=GET_RELEASE"), std::string("brzRemCall01=0&usr_data=GET_RELEASE")}) {
    HttpAnswer page = web_.Fetch(kScript, body, true);
    ASSERT_EQ(page.status, 200) << body;
    EXPECT_TRUE(Holds(Lower(page.headers), "content-type: text/html; charset=utf-8")) << body << page.headers;
    EXPECT_FALSE(Holds(page.body, "brz9 >>>")) << body;
    EXPECT_TRUE(Holds(page.body, "<html") || Holds(page.body, "<HTML")) << body;
  }
}

TEST_F(OnlineCgiTest, AMailGoesToOneRecipientFromTheServicesAddressAndNoHeaderCanBeAdded) {
  ASSERT_TRUE(StartMail());
  HttpAnswer refused = Call("usr_data=EMAIL_e2007&to=a@x%0D%0ABcc:b@y&back=me@z&lng=ru&cnt=hi&slng=ru&ssb=s");
  EXPECT_EQ(refused.body, "brz9 >>>status=ERR;<<< brz9");
  for (const char* to : {"a@x,b@y", "a@x;b@y"}) {
    EXPECT_EQ(Call(std::string("usr_data=EMAIL_e2007&to=") + to + "&back=me@z&cnt=hi&ssb=s").body,
              "brz9 >>>status=ERR;<<< brz9")
        << to;
  }
  EXPECT_FALSE(stdfs::exists(folder_ / "smtp/msg-0.eml"));

  HttpAnswer sent = Call("usr_data=EMAIL_e2007&to=buyer@example.org&back=me@example.com&lng=ru&cnt=Hello+there"
                         "&slng=ru&ssb=A+question");
  EXPECT_EQ(sent.body, "brz9 >>>status=OK;<<< brz9");
  const std::string envelope = ReadFile(folder_ / "smtp/msg-0.env");
  EXPECT_EQ(envelope, "support@brazenhall.invalid\nbuyer@example.org\n");
  const std::string data = ReadFile(folder_ / "smtp/msg-0.eml");
  EXPECT_TRUE(Holds(data, "Reply-To: me@example.com\r\n")) << data;
  EXPECT_TRUE(Holds(data, "Subject: A question\r\n")) << data;
  EXPECT_TRUE(Holds(data, "Hello there")) << data;
  EXPECT_FALSE(stdfs::exists(folder_ / "smtp/msg-1.eml"));
}

TEST_F(OnlineCgiTest, TheOnLineClientsMailIsSentByTheServiceToItsOneRecipient) {
  ASSERT_TRUE(StartMail());
  WriteFile(folder_ / "client.ini",
            "[Online]\r\nServiceHost=" + web_.Host() + "\r\nAccessType=DIRECT\r\nTimeoutSeconds=60\r\n");
  fa_PrivIniFile setup;
  ASSERT_EQ(setup.Load((folder_ / "client.ini").c_str()), 1);
  std::string report;
  brz9_2007_online client(&report, &setup);
  EXPECT_FALSE(client.email_e2007("a@x\r\nBcc: b@y", "me@example.com", 18, "hi", 18, "s")) << report;
  EXPECT_FALSE(stdfs::exists(folder_ / "smtp/msg-0.eml"));
  EXPECT_TRUE(client.email_e2007("buyer@example.org", "me@example.com", 18, "Line one\r\nline & two", 18,
                                 "A question"))
      << report;
  EXPECT_EQ(ReadFile(folder_ / "smtp/msg-0.env"), "support@brazenhall.invalid\nbuyer@example.org\n");
  const std::string data = ReadFile(folder_ / "smtp/msg-0.eml");
  EXPECT_TRUE(Holds(data, "Reply-To: me@example.com\r\n")) << data;
  EXPECT_TRUE(Holds(data, "Subject: A question\r\n")) << data;
  EXPECT_TRUE(Holds(data, "Line one\r\nline & two")) << data;
  EXPECT_TRUE(Holds(web_.AccessLog(), "\"POST /cgi-bin/brz9 HTTP/1.1\" 200")) << web_.AccessLog();
}

TEST_F(OnlineCgiTest, APortalPageComesRewrittenAndIsFetchedOnceWhileItsStampStays) {
  UsePortal();
  WriteFile(portal_ + "/zeq_info.dat", "stamp 1");
  WriteFile(portal_ + "/portal/page.htm",
            "<html><body><a href=\"/portal/next.htm\">next</a> <a href=\"http://foreign.example/x.htm\">far</a>"
            " <a href=\"/cgi-bin/brz9?usr_data=HOME\">script</a>"
            "<form><input type=\"hidden\" name=\"SSr\" value=\"old\"><input type=\"hidden\" name=\"k\" "
            "value=\"v\"></form><div id=\"zeqUsr_div\" style=\"display:none\">zeqUsr_Name</div></body></html>");
  const std::string address = "http://127.0.0.1/portal/page.htm";
  HttpAnswer first = web_.Fetch(std::string(kScript) + "?portalPg=" + address);
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_TRUE(Holds(Lower(first.headers), "content-type: text/html")) << first.headers;
  static const std::regex token_field("name=\"SSr\" value=\"([^\"]+)\"");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(first.body, match, token_field)) << first.body;
  const std::string token = match[1].str();
  EXPECT_NE(token, "old");
  EXPECT_TRUE(Holds(first.body, "?portalPg=http%3A%2F%2F127.0.0.1%2Fportal%2Fnext.htm&SSr=" + token) ||
              Holds(first.body, "?portalPg=http://127.0.0.1/portal/next.htm&SSr=" + token))
      << first.body;
  EXPECT_TRUE(Holds(first.body, "href=\"http://foreign.example/x.htm\"")) << first.body;
  EXPECT_TRUE(Holds(first.body, "href=\"/cgi-bin/brz9?usr_data=HOME\"")) << first.body;
  EXPECT_TRUE(Holds(first.body, "name=\"k\" value=\"v\"")) << first.body;
  // A guest: the user's block stays hidden and the name mark stays.
  EXPECT_TRUE(Holds(first.body, "display:none\">zeqUsr_Name")) << first.body;
  EXPECT_EQ(Gets(web_.AccessLog(), "/portal/page.htm"), 1);

  HttpAnswer second = web_.Fetch(std::string(kScript) + "?portalPg=" + address);
  EXPECT_EQ(second.status, 200);
  EXPECT_TRUE(Holds(second.body, "next.htm")) << second.body;
  EXPECT_EQ(Gets(web_.AccessLog(), "/portal/page.htm"), 1) << web_.AccessLog();
  EXPECT_GE(Gets(web_.AccessLog(), "/zeq_info.dat"), 2);

  // A changed stamp empties the host's folder first: the page is fetched anew.
  WriteFile(cache_ + "/127_0_0_1/stray.htm", "old");
  WriteFile(portal_ + "/zeq_info.dat", "stamp 2");
  HttpAnswer third = web_.Fetch(std::string(kScript) + "?portalPg=" + address);
  EXPECT_EQ(third.status, 200);
  EXPECT_FALSE(stdfs::exists(cache_ + "/127_0_0_1/stray.htm"));
  EXPECT_EQ(ReadFile(cache_ + "/127_0_0_1/zeq_info.dat"), "stamp 2");
  EXPECT_EQ(Gets(web_.AccessLog(), "/portal/page.htm"), 2);
}

TEST_F(OnlineCgiTest, APortalAddressOutsideTheCacheOrOfAnUnlistedHostFetchesNothing) {
  UsePortal();
  WriteFile(portal_ + "/zeq_info.dat", "stamp");
  WriteFile(portal_ + "/x.htm", "outside");
  for (const std::string& address : {std::string("http://127.0.0.1/a/../../x.htm"),
                                     std::string("http://127.0.0.1/a/%2e%2e/%2e%2e/x.htm"),
                                     std::string("http://unlisted.example/x.htm")}) {
    HttpAnswer answer = web_.Fetch(std::string(kScript) + "?portalPg=" + address);
    EXPECT_EQ(answer.status, 200) << address;
    EXPECT_FALSE(Holds(answer.body, "outside")) << address;
  }
  EXPECT_FALSE(stdfs::exists(folder_ / "x.htm"));
  EXPECT_FALSE(stdfs::exists(cache_ + "/x.htm"));
  EXPECT_FALSE(stdfs::exists(cache_ + "/unlisted_example"));
  EXPECT_EQ(Gets(web_.AccessLog(), "/x.htm"), 0) << web_.AccessLog();
}

// The export settings of the tests: the company name alone, ANSI text, one row a company.
std::string NameSettings() {
  zeq_export_setup settings;
  settings.fields = "nm";
  std::string text;
  settings.serialize(&text);
  return text;
}

std::string RangeText(int32_t kind, int32_t from = 0, int32_t to = 0) {
  zeq_exp_setup_diapasone range;
  range.kind = kind;
  range.from = from;
  range.to = to;
  std::string text;
  range.serialize(&text);
  return text;
}

// The CRLF rows of an export file.
std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  for (std::string line : Lines(text)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) rows.push_back(line);
  }
  return rows;
}

// The first fields of a session in run mode 2, whose exports take up to 1,000 companies (run mode
// 1 exports none).
constexpr char kExportingSession[] = "XFrom=dravent_guide";

// A session of the demonstration edition with the list of all its 40 companies, behind a server
// that also maps the service's script address (/cgi-bin/brz9, where the on-line client posts) and
// serves the dialog files.
class OnlineServiceCgiTest : public CgiSessionTest {
 protected:
  void SetUp() override {
    web_.AddServerLines("    location = /cgi-bin/brz9 { rewrite ^ /Scripts/brz9.exe last; }\n");
    StartServer(40);
    ASSERT_FALSE(IsPanelPage(OpenSession(kExportingSession)));
    list_ = ListName(Post("usr_data=ALL_Cmp"));
    ASSERT_FALSE(list_.empty());
    WriteFile(folder_ / "client.ini", "[Online]\r\nServiceHost=" + web_.Host() +
                                          "\r\nAccessType=DIRECT\r\nTimeoutSeconds=60\r\n");
    ASSERT_EQ(client_setup_.Load((folder_ / "client.ini").c_str()), 1);
  }

  static std::string ListName(const std::string& page) {
    std::smatch match;
    static const std::regex field("NAME=\"CHFL\" VALUE=\"([^\"]+)\"", std::regex::icase);
    return std::regex_search(page, match, field) ? match[1].str() : "";
  }

  // An export call of the session (or of another token) on its list; the text between the
  // markers.
  std::string Export(const std::string& token, const std::string& list, const std::string& marks,
                     const std::string& range) {
    HttpAnswer answer = web_.Fetch(kCgiScript,
                                   "brzRemCall01=1&SSr=" + token + "&usr_data=EXPORT_e2007&CHFL=" + list +
                                       "&LORD=def&CLPg=0&cpgch=" + marks + "&setup=" + EncodeAll(NameSettings()) +
                                       "&diap=" + EncodeAll(range),
                                   true);
    EXPECT_EQ(answer.status, 200) << answer.headers;
    static const std::regex framed("^brz9 >>>(.*)<<< brz9$");
    std::smatch match;
    EXPECT_TRUE(std::regex_match(answer.body, match, framed)) << answer.body;
    return match.empty() ? "" : match[1].str();
  }

  // The rows of the export file an answer names ("file=...;"), fetched from the server.
  std::vector<std::string> Fetched(const std::string& answer) {
    std::smatch match;
    static const std::regex file("^file=(http://[^;]+);BRZRelease=23;status=OK;$");
    if (!std::regex_match(answer, match, file)) {
      ADD_FAILURE() << answer;
      return {};
    }
    const std::string home = web_.Url("");
    const std::string address = match[1].str();
    EXPECT_EQ(address.rfind(home + "/answers/exp_", 0), 0u) << address;
    HttpAnswer fetched = web_.Fetch(address.substr(home.size()));
    EXPECT_EQ(fetched.status, 200) << address;
    return Rows(fetched.body);
  }

  std::string list_;
  fa_PrivIniFile client_setup_;
};

TEST_F(OnlineServiceCgiTest, AnExportWithCompleteDataExportsTheSessionsListWithThePagesMarks) {
  const std::vector<std::string> all = Fetched(Export(token_, list_, "", RangeText(zeq_exp_setup_diapasone::kWholeList)));
  ASSERT_EQ(all.size(), 40u);
  // The marks come from the page the caller saw: the second and the fourth company of page 1.
  const std::vector<std::string> marked =
      Fetched(Export(token_, list_, "CoCHC00000001,CoCHC00000003", RangeText(zeq_exp_setup_diapasone::kMarked)));
  EXPECT_EQ(marked, (std::vector<std::string>{all[1], all[3]}));
  // The marks are saved with the list: a page without them unmarks them again.
  EXPECT_EQ(Export(token_, list_, "", RangeText(zeq_exp_setup_diapasone::kMarked)), "error=export_data;status=ERR;");
  EXPECT_EQ(Fetched(Export(token_, list_, "", RangeText(zeq_exp_setup_diapasone::kRange, 38, 39))),
            (std::vector<std::string>{all[38], all[39]}));
  EXPECT_FALSE(EngineReported()) << web_.ErrorLog();
}

TEST_F(OnlineServiceCgiTest, AnExportWithoutTheSessionsTokenOrOfAnotherSessionsListExportsNothing) {
  const std::string whole = RangeText(zeq_exp_setup_diapasone::kWholeList);
  EXPECT_EQ(Export("", list_, "", whole), "error=session;status=ERR;");
  EXPECT_EQ(Export("not-a-session", list_, "", whole), "error=session;status=ERR;");
  EXPECT_EQ(Export(token_, "../" + list_, "", whole), "error=session;status=ERR;");
  // A second session knows no list of the first.
  const std::string first = token_;
  ASSERT_FALSE(IsPanelPage(OpenSession(kExportingSession)));
  ASSERT_NE(token_, first);
  EXPECT_EQ(Export(token_, list_, "", whole), "error=export_data;status=ERR;");
  // A session of run mode 1 exports nothing, even its own list.
  ASSERT_FALSE(IsPanelPage(OpenSession()));
  const std::string own = ListName(Post("usr_data=ALL_Cmp"));
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(Export(token_, own, "", whole), "error=export_data;status=ERR;");
  std::error_code error;
  for (const auto& entry : stdfs::directory_iterator(program_ + "/answers", error)) {
    EXPECT_NE(entry.path().filename().string().rfind("exp_", 0), 0u) << entry.path();
  }
}

TEST_F(OnlineServiceCgiTest, TheOnLineClientCallsTheServiceAtItsScriptAddress) {
  std::string report;
  brz9_2007_online client(&report, &client_setup_);
  int32_t release = 0;
  EXPECT_TRUE(client.get_release(&release)) << report;
  EXPECT_EQ(release, 23);

  const std::string target = folder_ / "export.txt";
  const std::string settings = NameSettings();
  const std::string whole = RangeText(zeq_exp_setup_diapasone::kWholeList);
  ASSERT_TRUE(client.export_e2007(target.c_str(), token_.c_str(), list_.c_str(), "def", 0, "", settings.c_str(),
                                  whole.c_str()))
      << report;
  const std::vector<std::string> all = Rows(ReadFile(target));
  ASSERT_EQ(all.size(), 40u);
  const std::string marked = RangeText(zeq_exp_setup_diapasone::kMarked);
  ASSERT_TRUE(client.export_e2007(target.c_str(), token_.c_str(), list_.c_str(), "def", 0, "CoCHC00000002",
                                  settings.c_str(), marked.c_str()))
      << report;
  EXPECT_EQ(Rows(ReadFile(target)), std::vector<std::string>{all[2]});
  // Refused on the server: false, and the last file stays as it was.
  EXPECT_FALSE(client.export_e2007(target.c_str(), "", list_.c_str(), "def", 0, "", settings.c_str(), whole.c_str()));
  EXPECT_EQ(Rows(ReadFile(target)), std::vector<std::string>{all[2]});

  // Every call went to the script address, and the files to the dialog folder. nginx logs a
  // request after its answer has gone, so the last line may come a moment after the client's return.
  int calls = 0;
  for (int tries = 0; tries < 50 && calls < 4; ++tries) {
    if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    calls = 0;
    for (const std::string& line : Lines(web_.AccessLog())) calls += Holds(line, "\"POST /cgi-bin/brz9 HTTP/1.1\" 200") ? 1 : 0;
  }
  EXPECT_EQ(calls, 4) << web_.AccessLog();
  EXPECT_FALSE(EngineReported()) << web_.ErrorLog();
}

}  // namespace
}  // namespace brz_test
