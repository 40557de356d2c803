// Tests of the e-mail link and mail form of a company, and of escape_backslashes.
#include <gtest/gtest.h>

#include <string>

#include "model/co_info.h"
#include "model/tests/co_info_test_support.h"

namespace {

using co_info_test::FacadeTest;

TEST_F(FacadeTest, TheMailFormOfARegisteredUser) {
  Load(1);
  // The counter is raised before each use, so starting at 2 the div becomes dv_3 and the textarea
  // dv_4.
  host_.elements = 2;
  std::string html = "before:";
  facade_->write_email_form(&html, " a@alfa.ru, b@alfa.ru");
  // The form is appended after "before:", and of the two addresses only the first, without its
  // leading space, reaches SENDMAIL.
  EXPECT_EQ(html,
            "before:<br><a href=\"#\" "
            "onClick=\"{el=document.getElementById(&#39;dv_3&#39;);el.style.display=&#39;block&#39;;"
            "return false;}\">e-mail</a><div CLASS=\"stk_em_div\" ID=\"dv_3\"><textarea "
            "NAME=\"dv_4\" ROWS=\"4\" COLS=\"42\"></textarea><INPUT TYPE=\"button\" VALUE=\"send\" "
            "onClick=\"part[SENDMAIL($PROFILE,0,4,co_0,dv_4,a@alfa.ru)]\"><a href=\"#\" "
            "onClick=\"{offEl(&#39;dv_3&#39;);return false;}\">close</a></div>");
  EXPECT_EQ(host_.elements, 4);
}

TEST_F(FacadeTest, AnUnregisteredUserIsOfferedRegistration) {
  Load(1);
  host_.registered = false;
  std::string html;
  facade_->write_email_form(&html, "a@alfa.ru");
  EXPECT_EQ(html.find("SENDMAIL"), std::string::npos);
  // The text around each onClick tells the two places apart: first the link, then the send button.
  EXPECT_NE(html.find("onClick=\"top[NEWREG]\">e-mail</a>"), std::string::npos) << html;
  EXPECT_NE(html.find("VALUE=\"send\" onClick=\"top[NEWREG]\""), std::string::npos) << html;
}

TEST_F(FacadeTest, AHostileAddressGivesOnlyItsFirstPlainAddress) {
  Load(2);
  std::string html;
  facade_->write_email_form(&html, "x@y.ru\"'),evil@z.ru");
  // The quote mark ends the address, so nothing after it can get into the script call.
  EXPECT_NE(html.find("SENDMAIL($PROFILE,1,4,co_1,dv_2,x@y.ru)"), std::string::npos) << html;
  EXPECT_EQ(html.find("evil"), std::string::npos);
  // A line break, a semicolon and a space each end the address too.
  for (const char* address : {"x@y.ru\r\nBcc: z@q.ru", "x@y.ru;z@q.ru", "x@y.ru z@q.ru"}) {
    facade_->write_email_form(&html, address);
    EXPECT_NE(html.find(",x@y.ru)"), std::string::npos) << address;
    EXPECT_EQ(html.find("q.ru"), std::string::npos) << address;
    html.clear();
  }
}

TEST(EscapeBackslashesTest, DoublesEveryBackslash) {
  std::string out;
  // The literal is five characters, three of them backslashes; doubling gives eight, and the
  // answer is the length less one, hence -1 for empty text.
  EXPECT_EQ(escape_backslashes(&out, "A\\B\\\\"), 7);
  EXPECT_EQ(out, "A\\\\B\\\\\\\\");
  EXPECT_EQ(escape_backslashes(&out, ""), -1);
  // The earlier result is gone: the output is replaced, not appended to.
  EXPECT_EQ(out, "");
  EXPECT_EQ(escape_backslashes(&out, nullptr), -1);
}

}  // namespace
