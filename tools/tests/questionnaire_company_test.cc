// The questionnaire of a company of the demonstration database, end to end: through the headless
// driver (the form holds the company's own values, escaped, and passes the page check) and on the
// CGI road behind nginx and fcgiwrap, looked at in headless Chromium.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tools/tests/mail_server.h"
#include "tools/tests/page_text.h"
#include "tools/tests/program_fixture.h"
#include "tools/tests/web_server.h"

namespace brz_test {
namespace {

constexpr char kCompanyQuestionnaire[] =
    "usr_data=view_SttPage(pub_ank_ex,B,1)&cF_aone_DataBase=DEMO&cF_aone_ID=1";

std::string Input(const std::string& id, const std::string& value) {
  return "<input value=\"" + value + "\" type=\"text\" id=\"" + id + "\"";
}

class QuestionnaireCompanyTest : public ::testing::Test {
 protected:
  TestFolder folder_{std::string("questionnaire_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string program_ = folder_ / "program";
};

TEST_F(QuestionnaireCompanyTest, TheDriverShowsTheCompanysOwnValues) {
  ProgramOptions options;
  options.demo = true;
  ASSERT_TRUE(AssembleProgram(program_, options));
  ProgramRun run = Drive(folder_.path(), {"--drive=fixed", "--cat", program_, "usr_data=OPENDB(disk,e00000001)",
                                          kCompanyQuestionnaire});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string& page = run.out;
  EXPECT_TRUE(Holds(page, "NAME=\"cF_Sign_SrcBase\" VALUE=\"DEMO\">")) << page;
  EXPECT_TRUE(Holds(page, "NAME=\"cF_Sign_ID\" VALUE=\"1\">"));
  EXPECT_TRUE(Holds(page, Input("cF_name", "AO Евдокия")));
  EXPECT_TRUE(Holds(page, Input("cF_CAddress", "Краснопартизанская ул., 101")));
  EXPECT_TRUE(Holds(page, Input("cF_cP_name", "Орлова Таисия")));
  EXPECT_TRUE(Holds(page, Input("cF_ccEmail", "info@crafty-boulevard.host")));
  // The town's apostrophe stays text: in the attribute as an entity.
  EXPECT_TRUE(Holds(page, "NAME=\"cF_locality\" VALUE=\"Mar&#39;ino\">"));
  EXPECT_TRUE(PagePasses(folder_.path(), "questionnaire.htm", page));
}

TEST_F(QuestionnaireCompanyTest, ChromiumShowsTheFilledFormOnTheCgiRoad) {
  WebServer web;
  ProgramOptions options;
  options.cgi = true;
  options.demo = true;
  options.home_url = web.Host();
  ASSERT_TRUE(AssembleProgram(program_, options));
  ASSERT_TRUE(web.Start(folder_.path(), program_, program_ + "/brz9_cgi"));
  constexpr char kScript[] = "/Scripts/brz9.exe";
  HttpAnswer home = web.Fetch(kScript);
  ASSERT_EQ(home.status, 200) << home.body;
  const std::string token = SessionToken(home.body);
  ASSERT_FALSE(token.empty()) << home.body;
  ASSERT_EQ(web.Fetch(kScript, "SSr=" + token + "&usr_data=OPENDB(disk,e00000001)", true).status, 200);
  HttpAnswer page = web.Fetch(kScript, "SSr=" + token + "&" + kCompanyQuestionnaire, true);
  ASSERT_EQ(page.status, 200);
  EXPECT_TRUE(Holds(page.body, Input("cF_name", "AO Евдокия"))) << page.body;
  // A screenshot (kept in the test's folder with BRZ_KEEP_TEST_FOLDERS).
  const std::string png = folder_ / "questionnaire-company.png";
  ASSERT_TRUE(web.Screenshot(std::string(kScript) + "?SSr=" + token + "&" + kCompanyQuestionnaire, png, 1280, 1400));
  EXPECT_EQ(ReadFile(png).compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
}

// The value of a hidden field of the page ("" when it has none).
std::string Hidden(const std::string& page, const std::string& name) {
  std::smatch found;
  const std::regex field("<INPUT TYPE=\"HIDDEN\" NAME=\"" + name + "\" VALUE=\"([^\"]*)\">");
  return std::regex_search(page, found, field) ? found[1].str() : std::string();
}

TEST_F(QuestionnaireCompanyTest, AnEditedCompanyGoesToTheOfficeOfItsRegion) {
  ProgramOptions options;
  options.demo = true;
  ASSERT_TRUE(AssembleProgram(program_, options));
  MailServer mail;
  ASSERT_TRUE(mail.Start(folder_.path()));
  mail.Configure(program_);
  // The program's own regional offices, as the template set gives them.
  for (const char* file : {"brz9_sys.ini", "brz9_ru.ini"}) {
    WriteFile(program_ + "/patrns/" + file, ReadFile(std::string(BRZ_SOURCE_ROOT "/pages/templates/patrns/") + file));
  }
  // Company 1 lies in the region Moscow (RU 48) of the demonstration sources.
  ProgramRun run = Drive(folder_.path(), {"--drive=fixed", "--cat", program_, "usr_data=OPENDB(disk,e00000001)",
                                          kCompanyQuestionnaire});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Hidden(run.out, "coRegion"), "RU:48") << run.out;
  const std::string form = "usr_data=cF_send_form&cF_co_process=1&cF_Sign_SrcBase=" + Hidden(run.out, "cF_Sign_SrcBase") +
                           "&cF_Sign_ID=" + Hidden(run.out, "cF_Sign_ID") + "&coRegion=" + Hidden(run.out, "coRegion") +
                           "&cF_name=AO+Evdokiya&cF_nat_of_bus=steel";
  run = Drive(folder_.path(), {"--drive=fixed", "--cat", program_, form});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(Holds(run.out, "Анкета успешно сохранена и отправлена администратору!")) << run.out;
  const std::vector<MailMessage> mails = mail.Messages();
  ASSERT_EQ(mails.size(), 2u) << EngineLog(program_);
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"moscow@brazenhall.invalid"});
  EXPECT_TRUE(Holds(mails[0].data, "Subject: ZEQ edt form (RU:48)\r\n")) << mails[0].data;
  // "Страна/Регион:  Москва" in Windows-1251.
  EXPECT_TRUE(Holds(mails[0].body, "\xd1\xf2\xf0\xe0\xed\xe0/\xd0\xe5\xe3\xe8\xee\xed:  \xcc\xee\xf1\xea\xe2\xe0"))
      << mails[0].body;
  EXPECT_EQ(mails[1].recipients, std::vector<std::string>{"support@brazenhall.invalid"});
}

}  // namespace
}  // namespace brz_test
