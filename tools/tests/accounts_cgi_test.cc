// End-to-end tests of the account forms and the questionnaire on the CGI road (nginx, fcgiwrap
// and the CGI front, started on the loopback): a registration with its mail through a real SMTP
// server, the personal data of the logged-in user, the questionnaire with its product frame, each
// page looked at in headless Chromium; and a mail server that refuses, closes or is too slow.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tools/tests/mail_server.h"
#include "tools/tests/page_text.h"
#include "tools/tests/program_fixture.h"
#include "tools/tests/web_server.h"

namespace brz_test {
namespace {

// Sends the account forms through a web server to a freshly assembled program and reads both the
// pages that come back and the mails that a local mail server took. Start has to come first in a
// test: it sets up the program, the mail server and the web server in that order and takes the
// session token from the home page. Each Post carries the token, so the requests of a test form
// one session and a later step sees what an earlier one did.
constexpr char kScript[] = "/Scripts/brz9.exe";

class AccountsCgiTest : public ::testing::Test {
 protected:
  void Start(const std::string& mode, bool demo = false) {
    ProgramOptions options;
    options.cgi = true;
    options.demo = demo;
    options.home_url = web_.Host();
    ASSERT_TRUE(AssembleProgram(program_, options));
    ASSERT_TRUE(mail_.Start(folder_.path(), mode));
    // The mail server is entered in the program before the web server serves its first request.
    mail_.Configure(program_);
    ASSERT_TRUE(web_.Start(folder_.path(), program_, program_ + "/brz9_cgi"));
    HttpAnswer home = web_.Fetch(kScript);
    ASSERT_EQ(home.status, 200) << home.body;
    token_ = SessionToken(home.body);
    ASSERT_FALSE(token_.empty()) << home.body;
  }
  HttpAnswer Post(const std::string& fields) {
    HttpAnswer answer = web_.Fetch(kScript, "SSr=" + token_ + "&" + fields, true);
    EXPECT_EQ(answer.status, 200) << answer.body;
    const std::string token = SessionToken(answer.body);
    // An answer that yields no token leaves the last one in use, so the next Post still belongs to
    // the session.
    if (!token.empty()) token_ = token;
    return answer;
  }
  // A screenshot of the page of the command (kept in the test's folder with BRZ_KEEP_TEST_FOLDERS).
  void LookAt(const std::string& fields, const std::string& name) {
    const std::string png = folder_ / (name + ".png");
    // The browser asks for the page again by its address, with the token and the fields in the
    // query, so the command runs a second time. The tests use it for commands that show a page,
    // not for those that send mail.
    ASSERT_TRUE(web_.Screenshot(std::string(kScript) + "?SSr=" + token_ + "&" + fields, png, 1280, 1400));
    // compare gives 0 only when the file begins with the eight bytes of the PNG signature, so an
    // empty file or an error text fails here.
    EXPECT_EQ(ReadFile(png).compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
  }

  // The members are made in this order and unmade in reverse: program_ is built from folder_, and
  // both servers go before the folder they were started in.
  TestFolder folder_{std::string("accounts_cgi_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string program_ = folder_ / "program";
  WebServer web_;
  MailServer mail_;
  std::string token_;
};

TEST_F(AccountsCgiTest, AUserRegistersEditsHisDataAndFillsTheQuestionnaire) {
  Start("accept", true);
  HttpAnswer form = Post("usr_data=NEWREG");
  EXPECT_TRUE(Holds(form.body, "name=\"u_UName\"")) << form.body;
  EXPECT_TRUE(PagePasses(folder_.path(), "newreg.htm", form.body));
  LookAt("usr_data=NEWREG", "accounts-newreg");

  HttpAnswer registered = Post(
      "usr_data=TRYNEWREG&Cpage=UTF8&u_Company=Ann+Ltd&u_Person=" + EncodeAll("Анна Смирнова") +
      "&u_Region=RU:78&u_FullAddress=Main+st.+1&u_Phone=123&u_EMail=ann@example.org&u_UName=anna"
      "&u_PWord=pw-1&u_PWord_rpt=pw-1&chk_acc_udata=on");
  const std::vector<MailMessage> mails = mail_.Messages();
  ASSERT_EQ(mails.size(), 2u) << registered.body;
  // The office is chosen by the region of the form: RU:78 gives the spb address, as RU:77 gives
  // the moscow one in the consultation test.
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"spb@example.org"});
  EXPECT_TRUE(Holds(mails[0].data, "Subject: ZEQ rg! (std/RU:78)\r\n"));
  // The name typed in UTF-8 reaches the mail in Windows-1251: "Анна Смирнова".
  EXPECT_TRUE(Holds(mails[0].data, "\xc0\xed\xed\xe0 \xd1\xec\xe8\xf0\xed\xee\xe2\xe0")) << mails[0].data;
  EXPECT_FALSE(Holds(mails[0].data, "pw-1"));

  // No login comes in between: the registration itself has made anna the user of this session.
  HttpAnswer personal = Post("usr_data=EDTPDATA");
  EXPECT_TRUE(Holds(personal.body, "<span id=\"txt_UNameReal\">anna</span>")) << personal.body;
  EXPECT_TRUE(Holds(personal.body, "value=\"Анна Смирнова\""));
  EXPECT_FALSE(Holds(personal.body, "pw-1"));
  EXPECT_TRUE(PagePasses(folder_.path(), "personal.htm", personal.body));
  LookAt("usr_data=EDTPDATA", "accounts-personal-data");

  HttpAnswer questionnaire = Post("usr_data=cF_applyAsIs");
  EXPECT_TRUE(Holds(questionnaire.body, "id=\"cF_send_form\"")) << questionnaire.body;
  EXPECT_TRUE(Holds(questionnaire.body, "value=\"Анна Смирнова\""));
  EXPECT_TRUE(PagePasses(folder_.path(), "questionnaire.htm", questionnaire.body));
  LookAt("usr_data=cF_applyAsIs", "accounts-questionnaire");

  // The product frame searches the free products of the open edition.
  Post("usr_data=OPENDB(disk,e00000001)");
  HttpAnswer frame = Post("cF_new_prod_name=1&cF_PRODUCT=Steel");
  EXPECT_TRUE(Holds(frame.body, "fps[0]=\"")) << frame.body;
  EXPECT_TRUE(Holds(frame.body, "add_Fprod_sel"));
  EXPECT_FALSE(Holds(frame.body, "id=\"tbl_header\""));
  EXPECT_TRUE(PagePasses(folder_.path(), "frame.htm", frame.body));
  LookAt("cF_new_prod_name=1&cF_PRODUCT=Steel", "accounts-product-frame");

  // A product chosen in the frame comes back into the questionnaire.
  HttpAnswer chosen = Post("usr_data=cF_send_form&cF_co_process=1&Cpage=UTF8&cmp_name=Steel+Works&cF_co_NewProduct=" +
                           EncodeAll("Iron and Steel Mills") + "|Pipes");
  EXPECT_TRUE(Holds(chosen.body, "value=\"Iron and Steel Mills\"")) << chosen.body;
  EXPECT_TRUE(Holds(chosen.body, "<span id=\"cF_fpb_num\" class=\"cF_fpb_num\">2.</span>"));
  EXPECT_TRUE(PagePasses(folder_.path(), "chosen.htm", chosen.body));
}

TEST_F(AccountsCgiTest, AFailingMailServerGivesTheNotSentPageInTimeAndKeepsTheMail) {
  Start("accept");
  for (const char* mode : {"refuse_rcpt", "close", "slow"}) {
    SCOPED_TRACE(mode);
    MailServer failing;
    ASSERT_TRUE(failing.Start(folder_ / mode, mode));
    // The web server keeps running. A CGI process answers one request, so the next Post already
    // works with the new mail settings.
    failing.Configure(program_);
    // Clears what the mode before left; otherwise its two kept mails would be counted with this
    // mode's two.
    stdfs::remove_all(program_ + "/unsent_mail");
    const auto began = std::chrono::steady_clock::now();
    HttpAnswer answer = Post("usr_data=user_RQST(props_ru)&cont_Name=Bob&cont_Phone=1&cont_Email=bob@example.org"
                             "&cont_Region=RU:77");
    // duration_cast cuts off the fraction: 19.9 seconds count as 19 and pass, 20.0 seconds fail.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count();
    EXPECT_LT(seconds, 20);
    EXPECT_TRUE(Holds(answer.body, "Ваш запрос НЕ отправлен!")) << answer.body;
    EXPECT_EQ(FolderNames(program_ + "/unsent_mail").size(), 2u);
    EXPECT_TRUE(failing.Messages().empty());
  }
  // The server of Start was replaced in the settings by the first pass of the loop, so a mail here
  // would mean that a request still went to the old one.
  EXPECT_TRUE(mail_.Messages().empty());
}

TEST_F(AccountsCgiTest, AGuestsConsultationPageOffersTheOfficesAndAnswersWhetherItWent) {
  Start("accept");
  HttpAnswer page = Post("usr_data=view_SttPage(props_consult,B)");
  EXPECT_TRUE(Holds(page.body, "Подбор компаний по Вашим критериям")) << page.body;
  EXPECT_TRUE(Holds(page.body, "<option value='RU:77' >Москва</option>")) << page.body;
  EXPECT_TRUE(Holds(page.body, "&#39;user_RQST(props_consult)&#39;"));
  EXPECT_TRUE(PagePasses(folder_.path(), "consult.htm", page.body));
  LookAt("usr_data=view_SttPage(props_consult,B)", "consult");

  // The telephone is left out. The answer has to name it and give the typed criteria back in the
  // form, so that the user need not write them again.
  HttpAnswer refused = Post("usr_data=user_RQST(props_consult)&Cpage=UTF8&cont_Name=Bob&cont_Region=RU:77&Note=" +
                            EncodeAll("стальные трубы"));
  EXPECT_TRUE(Holds(refused.body, "Ваш запрос НЕ отправлен!")) << refused.body;
  EXPECT_TRUE(Holds(refused.body, "введите телефон!"));
  EXPECT_TRUE(Holds(refused.body, ">стальные трубы</textarea>"));
  HttpAnswer sent = Post("usr_data=user_RQST(props_consult)&Cpage=UTF8&cont_Name=Bob&cont_Phone=1&cont_Region=RU:77"
                         "&cont_Email=bob@example.org&Note=" + EncodeAll("стальные трубы"));
  EXPECT_TRUE(Holds(sent.body, "Ваш запрос отправлен!")) << sent.body;
  EXPECT_TRUE(Holds(sent.body, "Подбор компаний по Вашим критериям"));
  EXPECT_TRUE(PagePasses(folder_.path(), "consult-sent.htm", sent.body));
  const std::vector<MailMessage> mails = mail_.Messages();
  // Two mails for two requests: both belong to the complete one, and the refused one sent none.
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"moscow@example.org"});
}

}  // namespace
}  // namespace brz_test
