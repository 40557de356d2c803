// Tests of the server's answers to remote calls with a fake site: the marker, the framed answers, the export's
// checks and the mail that is no relay.
#include "online/remote_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/decod_input.h"
#include "online/tests/test_peers.h"
#include "storage/fa_priv_ini_file.h"

namespace {

using online_test::ReadFile;
using online_test::TestFolder;
using online_test::WriteFile;

class FakeSite : public remote_call_site_abs {
 public:
  explicit FakeSite(const std::string& folder) : folder_(folder) {}
  bool new_dialog_file(std::string* path, std::string* address) override {
    *path = folder_ + "/frm_00000001.htm";
    *address = "http://service/day/frm_00000001.htm";
    return true;
  }
  bool session_valid(const char* token) override { return std::string(token) == "GOOD"; }
  bool export_list(const remote_export_call& call, std::string* address) override {
    exports.push_back(call.marked + "|" + call.order + "|" + std::to_string(call.page) + "|" + call.page_marks + "|" +
                      call.settings + "|" + call.range);
    *address = "http://service/day/e.txt";
    return export_ok;
  }
  std::string support_email() override { return "support@service.example"; }
  bool send_mail(const char* sender, const char* reply_to, const char* to, const char* subject,
                 const char* body) override {
    mails.push_back(std::string(sender) + "|" + reply_to + "|" + to + "|" + subject + "|" + body);
    return true;
  }
  std::string day_log_folder() override { return folder_; }
  std::string remote_address() override { return "192.0.2.7"; }

  std::vector<std::string> exports, mails;
  bool export_ok = true;

 private:
  std::string folder_;
};

class RemoteAnswerTest : public ::testing::Test {
 protected:
  std::string Answer(const char* request_text, bool* answered = nullptr) {
    DecodInput request;
    request.ReadEnviroment(0, nullptr, request_text);
    brz9_2007_online2 client(&site, &report, &setup);
    std::string out;
    const bool was = answer_remote_call(&client, request, &out);
    if (answered != nullptr) *answered = was;
    return out;
  }
  TestFolder dir{"remote-answer"};
  FakeSite site{dir.path()};
  fa_PrivIniFile setup;
  std::string report;
};

TEST_F(RemoteAnswerTest, OnlyRequestsWithANonZeroMarkerAreAnswered) {
  bool answered = true;
  EXPECT_EQ(Answer("usr_data=GET_RELEASE", &answered), "");
  EXPECT_FALSE(answered);
  Answer("brzRemCall01=0&usr_data=GET_RELEASE", &answered);
  EXPECT_FALSE(answered);
  EXPECT_EQ(Answer("brzRemCall01=1&usr_data=NOTHING", &answered), "Content-type: text/plain\n\nbrz9 >>><<< brz9");
  EXPECT_TRUE(answered);
}

TEST_F(RemoteAnswerTest, GetReleaseWritesTheDialogFileAndAnswersItsAddress) {
  const std::string text = "file=http://service/day/frm_00000001.htm;BRZRelease=23;status=OK;";
  EXPECT_EQ(Answer("brzRemCall01=1&SSr=&rnd=0000ABCD&usr_data=GET_RELEASE"),
            "Content-type: text/plain\n\nbrz9 >>>" + text + "<<< brz9");
  EXPECT_EQ(ReadFile(dir / "frm_00000001.htm"), text);
}

TEST_F(RemoteAnswerTest, ExportNeedsEveryFieldAValidSessionAndAPlainListName) {
  EXPECT_EQ(Answer("brzRemCall01=1&usr_data=EXPORT_e2007&CHFL=a&LORD=def&setup=x"),
            "Content-type: text/plain\n\nbrz9 >>>error=uncomplete data;status=ERR;<<< brz9");
  EXPECT_EQ(Answer("brzRemCall01=1&SSr=BAD&usr_data=EXPORT_e2007&CHFL=a&setup=x&diap=1-5"),
            "Content-type: text/plain\n\nbrz9 >>>error=session;status=ERR;<<< brz9");
  EXPECT_EQ(Answer("brzRemCall01=1&SSr=GOOD&usr_data=EXPORT_e2007&CHFL=..%2Fx&setup=x&diap=1-5"),
            "Content-type: text/plain\n\nbrz9 >>>error=session;status=ERR;<<< brz9");
  EXPECT_TRUE(site.exports.empty());
  EXPECT_EQ(Answer("brzRemCall01=1&SSr=GOOD&usr_data=EXPORT_e2007&CHFL=list1&CLPg=3&cpgch=c1&setup=a%3Db&diap=1-5"),
            "Content-type: text/plain\n\nbrz9 >>>file=http://service/day/e.txt;BRZRelease=23;status=OK;<<< brz9");
  EXPECT_EQ(site.exports, std::vector<std::string>{"list1|def|3|c1|a=b|1-5"});
  site.export_ok = false;
  EXPECT_EQ(Answer("brzRemCall01=1&SSr=GOOD&usr_data=EXPORT_e2007&CHFL=list1&setup=a&diap=1"),
            "Content-type: text/plain\n\nbrz9 >>>error=export_data;status=ERR;<<< brz9");
}

TEST_F(RemoteAnswerTest, MailIsSentOnlyToOnePlainRecipientAndAtMostTheHourlyLimit) {
  for (const char* bad : {"to=a@x%0D%0ABcc:b@y&back=me@y", "to=a@x,b@y&back=me@y", "to=a@x;b@y&back=me@y",
                          "to=a@x&back=me@y%0ABcc:c@z", "to=a@x&back=me@y&ssb=a%0D%0Ab", "to=nobody&back=me@y"}) {
    EXPECT_EQ(Answer((std::string("brzRemCall01=1&usr_data=EMAIL_e2007&") + bad).c_str()),
              "Content-type: text/plain\n\nbrz9 >>>status=ERR;<<< brz9")
        << bad;
  }
  EXPECT_TRUE(site.mails.empty());
  EXPECT_EQ(Answer("brzRemCall01=1&usr_data=EMAIL_e2007&to=a@x.org&back=me@y.org&lng=en&cnt=Hi+there&ssb=Hello"),
            "Content-type: text/plain\n\nbrz9 >>>status=OK;<<< brz9");
  EXPECT_EQ(site.mails, std::vector<std::string>{"support@service.example|me@y.org|a@x.org|Hello|Hi there"});
  WriteFile(dir / "setup.ini", "[Online]\r\nMailsPerHour=3\r\n");
  setup.Load((dir / "setup.ini").c_str());
  for (int i = 0; i < 4; ++i) Answer("brzRemCall01=1&usr_data=EMAIL_e2007&to=a@x.org&back=me@y.org&cnt=x&ssb=y");
  EXPECT_EQ(site.mails.size(), 3u);
}

}  // namespace
