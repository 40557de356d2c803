// The e-mail link and the mail form of cards and the profile: a registered user opens and sends
// the form through the page's partial channel, a guest is asked to register; the SENDMAIL command
// carries the first address only and no character of the address can leave its argument.
#include "pages/card_mail_form.h"

#include <gtest/gtest.h>

#include <string>

#include "pages/tests/scheme_fixtures.h"

namespace pages_test {
namespace {

// Writes the mail link and the mail form into a recording sink and compares the HTML, with the
// guest flag of the shared scheme site choosing between the working form and the request to
// register. Both helpers read that one site, so a test sets the flag before it calls them. The
// SENDMAIL text is tested apart from the HTML, by calling sendmail_command directly.
class CardMailFormTest : public SchemeTest {
 protected:
  std::string Form(const char* command) {
    RecordingSink out;
    write_mail_form(scheme_site_.get(), nullptr, &out, "dv_3", "tx_103", command);
    return out.text();
  }
  std::string Link() {
    RecordingSink out;
    write_mail_link(scheme_site_.get(), nullptr, &out, "dv_3");
    return out.text();
  }
};

TEST_F(CardMailFormTest, ARegisteredUserOpensAndSendsTheForm) {
  scheme_site_->guest = false;
  const std::string link = Link();
  EXPECT_EQ(link,
            "<A HREF=\"#\" onClick=\"{el=document.getElementById(&#39;dv_3&#39;);el.style.display=&#39;block&#39;;"
            "return false;}\">e-mail</A>");
  const std::string form = Form("SENDMAIL(def_Sticker,7,2,co_00000007,tx_103,a@b.ru)");
  // A position of 0 means the form must begin with this text. It stops before the button's
  // caption, so the wording can change freely.
  EXPECT_EQ(form.find("<DIV CLASS=\"stk_em_div\" ID=\"dv_3\"><TEXTAREA NAME=\"tx_103\" ROWS=\"4\" COLS=\"68\"></TEXTAREA>"
                      "<INPUT TYPE=\"button\" VALUE=\""),
            0u)
      << form;
  EXPECT_NE(form.find("brz|brz"), std::string::npos) << form;
  EXPECT_NE(form.find("SENDMAIL(def_Sticker,7,2,co_00000007,tx_103,a@b.ru)"), std::string::npos);
  EXPECT_NE(form.find("onClick=\"{offEl(&#39;dv_3&#39;);return false;}\">"), std::string::npos);
  EXPECT_EQ(form.substr(form.size() - 10), "</A></DIV>");
}

TEST_F(CardMailFormTest, AGuestIsAskedToRegisterByAWholePage) {
  scheme_site_->guest = true;
  for (const std::string& html : {Link(), Form("SENDMAIL(x,1,1,y,z,a@b.ru)")}) {
    EXPECT_NE(html.find("NEWREG"), std::string::npos) << html;
    EXPECT_NE(html.find("_top"), std::string::npos) << html;
    EXPECT_EQ(html.find("SENDMAIL"), std::string::npos);
    // The searched text runs on to "el.style", so only the handler that opens the form is ruled
    // out, not every mention of dv_3.
    EXPECT_EQ(html.find("getElementById(&#39;dv_3&#39;);el.style"), std::string::npos);
  }
}

TEST_F(CardMailFormTest, TheCommandCarriesTheFirstAddressOnly) {
  // The address is cut at the first comma or semicolon, leading blanks go, and quotes, brackets
  // and line breaks are dropped. "x')+alert(1)+('@b.ru;c" is first cut to "x')+alert(1)+('@b.ru"
  // and then becomes "x+alert1+@b.ru". A line break is no separator: "Bcc:" stays, joined to the
  // address on one line. An empty address leaves an empty last argument.
  struct Case {
    const char* address;
    const char* expected;
  } cases[] = {
      {"a@b.ru", "SENDMAIL($PROFILE,5,-1,co_5,dv_2,a@b.ru)"},
      {"  a@b.ru, c@d.ru", "SENDMAIL($PROFILE,5,-1,co_5,dv_2,a@b.ru)"},
      {"a@b.ru;c@d.ru", "SENDMAIL($PROFILE,5,-1,co_5,dv_2,a@b.ru)"},
      {"x')+alert(1)+('@b.ru;c", "SENDMAIL($PROFILE,5,-1,co_5,dv_2,x+alert1+@b.ru)"},
      {"a\"<b>@c.ru\r\nBcc:", "SENDMAIL($PROFILE,5,-1,co_5,dv_2,ab@c.ruBcc:)"},
      {"", "SENDMAIL($PROFILE,5,-1,co_5,dv_2,)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sendmail_command("$PROFILE", 5, -1, "co_5", "dv_2", c.address), c.expected) << c.address;
  }
}

TEST_F(CardMailFormTest, ItsTextsFitTheCodePage) {
  EXPECT_TRUE(BuiltInTextFits(kMailSendNow));
  EXPECT_TRUE(BuiltInTextFits(kMailClose));
}

}  // namespace
}  // namespace pages_test
