// The questionnaire of a company of the demonstration database, end to end: through the headless
// driver (the form holds the company's own values, escaped, and passes the page check) and on the
// CGI road behind nginx and fcgiwrap, looked at in headless Chromium.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace brz_test
