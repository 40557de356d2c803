// Tests of the remote-call client against the scripted peer: the exact request, framing and
// status rules, proxy and credentials, and no password in the report or the log.
#include "online/remote_call.h"

#include <gtest/gtest.h>

#include <string>

#include "online/tests/test_peers.h"
#include "storage/fa_priv_ini_file.h"
#include "text/log_file.h"

namespace {

using online_test::ReadFile;
using online_test::ScriptedPeer;
using online_test::TestFolder;
using online_test::WriteFile;
namespace stdfs = std::filesystem;

// A peer and a setup file whose [Online] points at it.
class RemoteCallTest : public ::testing::Test {
 protected:
  ::testing::AssertionResult Start(const std::string& replies, const std::string& more_settings = "") {
    ::testing::AssertionResult started = peer.Start(dir.path(), replies);
    if (!started) return started;
    WriteFile(dir / "setup.ini", "[Online]\r\nServiceHost=127.0.0.1:" + std::to_string(peer.port()) +
                                     "\r\nTimeoutSeconds=5\r\n" + more_settings);
    setup.Free();
    setup.Load((dir / "setup.ini").c_str());
    return started;
  }
  static std::string Framed(const std::string& text) {
    return R"({"body": "brz9 >>>)" + text + R"(<<< brz9"})";
  }
  std::string Body(int n) const {
    const std::string r = peer.Request(n);
    return r.substr(r.find("\r\n\r\n") + 4);
  }

  TestFolder dir{"remote-call"};
  ScriptedPeer peer;
  fa_PrivIniFile setup;
  std::string report;
};

TEST_F(RemoteCallTest, GetReleaseSendsTheCallAndFetchesTheNamedFile) {
  ASSERT_TRUE(Start("[" + Framed("status=ERR;status=OK;file=http://elsewhere.example/files/r.txt;") +
                    R"(, {"body": "release file"}])"));
  brz9_2007_online client(&report, &setup);
  int32_t release = 0;
  EXPECT_TRUE(client.get_release(&release)) << report;
  EXPECT_EQ(release, 23);
  const std::string call = peer.Request(1);
  EXPECT_EQ(call.substr(0, call.find("\r\n")), "POST /cgi-bin/brz9 HTTP/1.1");
  EXPECT_NE(call.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
  const std::string body = Body(1);
  ASSERT_EQ(body.size(), std::string("brzRemCall01=1&SSr=&rnd=12345678&usr_data=GET_RELEASE").size()) << body;
  EXPECT_EQ(body.substr(0, 24), "brzRemCall01=1&SSr=&rnd=");
  EXPECT_EQ(body.find_first_not_of("0123456789ABCDEF", 24), 32u);
  EXPECT_EQ(body.substr(32), "&usr_data=GET_RELEASE");
  const std::string fetch = peer.Request(2);
  EXPECT_EQ(fetch.substr(0, fetch.find("\r\n")), "GET /files/r.txt HTTP/1.1");
  EXPECT_NE(fetch.find("\r\nHost: 127.0.0.1:" + std::to_string(peer.port()) + "\r\n"), std::string::npos);
  EXPECT_NE(report.find("url='elsewhere.example'; file='files/r.txt'"), std::string::npos) << report;
}

TEST_F(RemoteCallTest, AnswersWithoutMarkersStatusOrFileGiveFalse) {
  const std::string cases[] = {
      R"({"body": "status=OK;file=x;"})",
      Framed(""),
      Framed("status=ERR;file=/x;"),
      R"({"status": 500, "reason": "Oops", "body": "brz9 >>>status=OK;<<< brz9"})",
      R"({"body": "brz9 >>>status=OK;file=/x;<<< brz9", "length": 90})",
  };
  for (const std::string& reply : cases) {
    TestFolder sub("remote-call-false");
    ScriptedPeer one;
    ASSERT_TRUE(one.Start(sub.path(), "[" + reply + R"(, {"status": 404, "reason": "No"}])"));
    WriteFile(sub / "setup.ini", "[Online]\r\nServiceHost=127.0.0.1:" + std::to_string(one.port()) + "\r\n");
    fa_PrivIniFile ini;
    ini.Load((sub / "setup.ini").c_str());
    std::string text;
    brz9_2007_online client(&text, &ini);
    int32_t release = 0;
    EXPECT_FALSE(client.get_release(&release)) << reply;
    EXPECT_FALSE(text.empty()) << reply;
  }
}

TEST_F(RemoteCallTest, AKeptAskingProxyGetsExactlyTwoRequestsAndNoPasswordLeaks) {
  ASSERT_TRUE(Start(R"([{"status": 407, "reason": "Proxy Authentication Required"}])"));
  // The proxy is the peer itself.
  WriteFile(dir / "setup.ini", "[Online]\r\nServiceHost=service.example:8080\r\nTimeoutSeconds=5\r\nAccessType=PROXY\r\n"
                               "Proxy=127.0.0.1:" + std::to_string(peer.port()) +
                               "\r\nUsername=anna\r\nPassword=s3cr3t-word\r\n");
  setup.Free();
  setup.Load((dir / "setup.ini").c_str());
  Brz_SetLogFile((dir / "client.log").c_str());
  brz9_2007_online client(&report, &setup);
  std::string answer;
  EXPECT_FALSE(client.call_brz9(&answer, "", "usr_data=GET_RELEASE"));
  Brz_SetLogFile(nullptr);
  EXPECT_EQ(peer.RequestCount(), 2);
  const std::string first = peer.Request(1), second = peer.Request(2);
  EXPECT_EQ(first.substr(0, first.find("\r\n")), "POST http://service.example:8080/cgi-bin/brz9 HTTP/1.1");
  EXPECT_EQ(first.find("Proxy-Authorization"), std::string::npos);
  EXPECT_NE(second.find("\r\nProxy-Authorization: Basic YW5uYTpzM2NyM3Qtd29yZA==\r\n"), std::string::npos) << second;
  EXPECT_EQ(report.find("s3cr3t"), std::string::npos);
  const std::string log = ReadFile(dir / "client.log");
  EXPECT_NE(log.find("anna"), std::string::npos);
  EXPECT_EQ(log.find("s3cr3t"), std::string::npos);
}

TEST_F(RemoteCallTest, A401GetsOneResendWithServerCredentials) {
  ASSERT_TRUE(Start(R"([{"status": 401, "reason": "Unauthorized"}, )" + Framed("status=OK;") + "]",
                    "AccessType=DIRECT\r\nUsername=anna\r\nPassword=pw\r\n"));
  brz9_2007_online client(&report, &setup);
  std::string answer;
  EXPECT_TRUE(client.call_brz9(&answer, "T0K", "usr_data=X"));
  EXPECT_EQ(answer, "status=OK;");
  EXPECT_EQ(peer.RequestCount(), 2);
  EXPECT_NE(peer.Request(2).find("\r\nAuthorization: Basic YW5uYTpwdw==\r\n"), std::string::npos);
  EXPECT_EQ(Body(2).substr(0, 23), "brzRemCall01=1&SSr=T0K&");
}

TEST_F(RemoteCallTest, LongAnswersAreCutAndAnUnreachableServiceIsReported) {
  ASSERT_TRUE(Start("[" + Framed(std::string(2000, 'a')) + "]"));
  brz9_2007_online client(&report, &setup);
  std::string answer;
  EXPECT_TRUE(client.call_brz9(&answer, "", "usr_data=X"));
  EXPECT_EQ(answer, std::string(1023, 'a'));

  WriteFile(dir / "setup.ini", "[Online]\r\nServiceHost=127.0.0.1:" + std::to_string(brz_test::FreePort()) +
                                   "\r\nAccessType=proxy\r\n");
  setup.Free();
  setup.Load((dir / "setup.ini").c_str());
  std::string text;
  brz9_2007_online offline(&text, &setup);
  EXPECT_FALSE(offline.call_brz9(&answer, "", "usr_data=X"));
  EXPECT_NE(text.find("ERROR: InternetConnect...\r\nError: 'Connection refused.'\r\n"), std::string::npos) << text;
}

TEST_F(RemoteCallTest, ExportAndMailSendTheirFieldsEncoded) {
  ASSERT_TRUE(Start("[" + Framed("status=OK;file=http://x/out/e.txt;") + R"(, {"body": "exported"}, )" +
                    Framed("status=OK;") + "]"));
  brz9_2007_online client(&report, &setup);
  EXPECT_TRUE(client.export_e2007((dir / "e.txt").c_str(), "TK", "list1", "def", 2, "c1,c2", "a=b&c", "1-5"));
  EXPECT_EQ(ReadFile(dir / "e.txt"), "exported");
  EXPECT_EQ(Body(1).substr(Body(1).find("&usr_data")),
            "&usr_data=EXPORT_e2007&CHFL=list1&LORD=def&CLPg=2&cpgch=c1,c2&setup=a%3Db%26c&diap=1-5");
  EXPECT_TRUE(client.email_e2007("to@x.org", "me@y.org", 2, "Hello world & more", 18, "Re: x"));
  EXPECT_EQ(Body(3).substr(Body(3).find("&usr_data")),
            "&usr_data=EMAIL_e2007&to=to@x.org&back=me@y.org&lng=en&cnt=Hello+world+%26+more&slng=ru&ssb=Re:+x");
}

TEST(AnswerPairsTest, SplitsAtSemicolonsAndTheFirstEquals) {
  const auto pairs = answer_pairs("a=1;b=x=y;;c;status=OK");
  ASSERT_EQ(pairs.size(), 4u);
  EXPECT_EQ(pairs[1].second, "x=y");
  EXPECT_EQ(pairs[2].first, "c");
  EXPECT_TRUE(answer_status_ok("status=ERR;status=OK;"));
  EXPECT_FALSE(answer_status_ok("status=ok;"));
  EXPECT_EQ(answer_value("file=f;file=g;", "file"), "f");
}

}  // namespace
