// Tests of the static page corrector: links and pictures placed by run mode and edition flag, the
// hidden catalogue elements, the company-data inputs, the textarea and the regional-office options.
#include "pages/brz9j_crr_static.h"

#include <gtest/gtest.h>

#include <string>

#include "pages/brz9j_scheme.h"
#include "pages/tests/scheme_fixtures.h"

namespace {

using pages_test::SchemeTest;

// Checks how the static page corrector rewrites template fragments: addresses of links and
// pictures, hidden elements, company inputs and directives. Run() builds a page, a scheme and a
// corrector over the fixture's site and passes the fragment through RunTemplate(), so the run mode
// and the company must be set before it is called. The company here gives fixed answers, some with
// markup characters, to show the escaping in attributes and in element text.
class FixedCompany : public user_company_info {
 public:
  bool company_name(char* b, size_t s, uint8_t* l) override { return put(b, s, l, "ACME <b>"); }
  bool full_address(char* b, size_t s, uint8_t* l) override { return put(b, s, l, "1 Road"); }
  bool phone(char* b, size_t s, uint8_t* l) override { return put(b, s, l, "+7 1"); }
  // The one refused value, which leads the corrector to the case of an input without company data.
  bool fax(char*, size_t, uint8_t*) override { return false; }
  bool email(char* b, size_t s) override { return put(b, s, nullptr, "a@b.c"); }
  bool www(char* b, size_t s) override { return put(b, s, nullptr, "http://b.c"); }
  bool person_name(char* b, size_t s, uint8_t* l) override { return put(b, s, l, "Ann \"Q\""); }
  bool person_title(char* b, size_t s, uint8_t* l) override { return put(b, s, l, "Boss"); }
  bool nature_of_business(char* b, size_t s, uint8_t* l) override {
    return put(b, s, l, "bolts</textarea><script>x()</script>");
  }
  bool region(char* b, size_t s) override { return put(b, s, nullptr, "RU:77"); }

 private:
  static bool put(char* buffer, size_t size, uint8_t* language, const char* text) {
    StrCheckCopy(buffer, text, size);
    // The answers without a language (email, www, region) pass null here.
    if (language != nullptr) *language = 2;
    return true;
  }
};

class CrrStaticTest : public SchemeTest {
 protected:
  std::string Run(const std::string& source, bool edition = true) {
    brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
    brz9j_scheme scheme(&page, scheme_site_.get(), false);
    // The corrector works on the scheme and the scheme on the page, so they are built in this
    // order and live until the template has run.
    brz9j_crr_static corrector(&scheme, edition);
    return RunTemplate(&corrector, source);
  }
};

TEST_F(CrrStaticTest, LinksAndPicturesOutsideTheEditionModes) {
  localiser_->set_run_mode(rtMode_INET_PURE);
  // One fragment holds a page name, a full address, two relative picture paths, a scheme in
  // capitals and an anchor within the page, so each rule is seen next to the others.
  const std::string page = Run(
      "<div id=\"page_content\"><a href=\"about.htm\">a</a><a href=\"http://x.org/y.htm\">b</a>"
      "<img src=\"../pic/logo.gif\" alt=\"L\"><img src=\"./img/x.png\"><img src=\"HTTPS://x.org/i.png\">"
      "<a href=\"#top\">t</a></div>");
  // A relative page name becomes a form submit: about.htm loses its extension and goes out as
  // view_SttPage(about,B), with the script's quotes escaped for the attribute.
  EXPECT_NE(page.find("<a href=\"#\" onclick=\"{{f=document.getElementById(&#39;frm_brz&#39;);"
                      "f.target=&#39;_top&#39;;call_submit(&#39;frm_brz&#39;,&#39;&#39;,&#39;&#39;,"
                      "&#39;view_SttPage(about,B)&#39;);}return false;}\">a</a>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<a href=\"http://x.org/y.htm\">b</a>"), std::string::npos);
  // The leading dots go and the rest is placed in the picture folder: ../pic/logo.gif ends as
  // pic/logo.gif, and ./img/x.png as pic/img/x.png.
  EXPECT_NE(page.find("<img alt=\"\" src=\"brz://local/pic/logo.gif\">"), std::string::npos) << page;
  EXPECT_NE(page.find("src=\"brz://local/pic/img/x.png\""), std::string::npos);
  // The scheme is recognised in capitals too, so the address stays as written.
  EXPECT_NE(page.find("src=\"HTTPS://x.org/i.png\""), std::string::npos);
  EXPECT_NE(page.find("<a href=\"#top\">t</a>"), std::string::npos);
}

TEST_F(CrrStaticTest, EditionModesPlacePicturesAndLinksInThePatternsFolders) {
  localiser_->set_run_mode(rtMode_HDD_INSTALLED);
  const std::string page = Run(
      "<div id=\"page_content\"><img src=\"img/a.png\"><a href=\"db/index.htm\">i</a>"
      "<a href=\"this?CMD=jco\">j</a></div>");
  // In the installed mode both addresses are file paths below the patterns folder, and the page
  // link stays a plain link instead of a form submit.
  EXPECT_NE(page.find("src=\"" + root_ + "/patrns/img/a.png\""), std::string::npos) << page;
  EXPECT_NE(page.find("href=\"" + root_ + "/patrns/db/index.htm\""), std::string::npos) << page;
  // The word "this" before the question mark stands for the module's own script address; SSr=token
  // is put before the given query, and the joining ampersand is escaped.
  EXPECT_NE(page.find("href=\"" + std::string(module_->own_script_url(true)) + "?SSr=token&amp;CMD=jco\""),
            std::string::npos)
      << page;
}

TEST_F(CrrStaticTest, HiddenElementsAndTheSubmitButton) {
  const std::string page = Run(
      "<div id=\"page_content\"><div id=\"hdr_abc_co\">h</div><div id=\"anchs_abc_co\">a</div>"
      "<input type=\"button\" id=\"submit_form\" value=\"x\"><a id=\"ctgsrch\" href=\"c.htm\">c</a></div>");
  // The elements stay in the page and only get a style that hides them.
  EXPECT_NE(page.find("<div style=\"display:none;\" id=\"hdr_abc_co\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<div style=\"display:none;\" id=\"anchs_abc_co\">"), std::string::npos);
  // The button's own value "x" gives way to the fixed caption, and its script to the request
  // command.
  EXPECT_NE(page.find("value=\" отправить \""), std::string::npos) << page;
  EXPECT_NE(page.find("user_RQST(pub_ank)"), std::string::npos);
  // The catalogue link is shown to nobody while no catalogue user is configured.
  EXPECT_NE(page.find("style=\"display:none;\" id=\"ctgsrch\""), std::string::npos) << page;
}

TEST_F(CrrStaticTest, CompanyDataIsEscapedWhereItGoes) {
  FixedCompany company;
  // The site keeps only the address, so the company has to live until Run() has returned.
  scheme_site_->company = &company;
  const std::string page = Run(
      "<div id=\"page_content\"><input name=\"cmp_name\" value=\"\"><input name=\"per_name\" value=\"\">"
      "<input name=\"cmp_fax\" value=\"old\"><textarea name=\"cmp_nat_of_bus\"></textarea>"
      "<select name=\"cmp_region\"></select></div>");
  EXPECT_NE(page.find("value=\"ACME &lt;b&gt;\""), std::string::npos) << page;
  EXPECT_NE(page.find("value=\"Ann &#34;Q&#34;\""), std::string::npos) << page;
  // Without a fax from the company the template's "old" is emptied, not kept.
  EXPECT_NE(page.find("<input value=\"\" name=\"cmp_fax\">"), std::string::npos) << page;
  // The closing tag within the text is escaped; unescaped it would end the textarea, and the
  // script after it would become part of the page.
  EXPECT_NE(page.find("<textarea name=\"cmp_nat_of_bus\">bolts&lt;/textarea&gt;&lt;script&gt;x()&lt;/script&gt;"
                      "</textarea>"),
            std::string::npos)
      << page;
  // The region list holds a divider option with the value "--", which names no region.
  EXPECT_NE(page.find("<option value='--' >---------------------</option>"), std::string::npos) << page;
}

TEST_F(CrrStaticTest, ContactDirectiveWritesThePersonalDataBlock) {
  const std::string page = Run("<div id=\"page_content\"><!--#call=contact_data--><!--#call=addrru_list--></div>");
  EXPECT_NE(page.find("id=\"snd_pers_data\""), std::string::npos) << page;
  // Neither of the two directives may leave a block with a red background in the page.
  EXPECT_EQ(page.find("background-color:red"), std::string::npos) << page;
}

}  // namespace
