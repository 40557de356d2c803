// Tests of the element and span corrections on small fixture templates: pictures, the rule order
// (first match wins, the contact inputs stop, send_rqst goes on), the regional-office select for
// guests and registered users, the business-cards flag, the view switches and the span texts.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "pages/brz9j_scheme.h"
#include "pages/tests/scheme_fixtures.h"

namespace {

using pages_test::SchemeTest;

// The desktop scheme with two regional offices of its own.
class OfficeScheme : public brz9j_scheme {
 public:
  using brz9j_scheme::brz9j_scheme;
  // Every enumeration starts over at the first office, whatever an earlier one left in cursor_.
  // The work itself is done by next_region_office, so both calls fill the outputs in the same way.
  bool first_region_office(char* key, size_t key_size, uint8_t* language, char* name, size_t size) override {
    cursor_ = 0;
    return next_region_office(key, key_size, language, name, size);
  }
  bool next_region_office(char* key, size_t key_size, uint8_t* language, char* name, size_t size) override {
    // Past the last office the outputs and cursor_ stay as they are, so further calls keep giving
    // false until first_region_office resets the cursor.
    if (cursor_ >= static_cast<int>(offices_.size())) return false;
    StrCheckCopy(key, offices_[cursor_].first.c_str(), key_size);
    StrCheckCopy(name, offices_[cursor_].second.c_str(), size);
    *language = 2;
    // The step comes after both copies, since each of them indexes the list with cursor_.
    ++cursor_;
    return true;
  }
  // The name is built from the key alone and not looked up in offices_. "Office of RU:78" in a
  // page therefore shows that the name was asked for here, while "St P <&>" could only come from
  // the enumeration.
  void region_office_name(const char* key, uint8_t* language, char* name, size_t size) override {
    *language = 2;
    // The temporary string lives to the end of the full expression, so the pointer from c_str() is
    // good for the whole copy.
    StrCheckCopy(name, std::string("Office of ").append(key).c_str(), size);
  }

 private:
  // The second name holds markup characters on purpose: the select has to show it as "St P
  // &lt;&amp;&gt;".
  std::vector<std::pair<std::string, std::string>> offices_{{"RU:77", "Moscow"}, {"RU:78", "St P <&>"}};
  int cursor_ = 0;
};

class CorrectionsTest : public SchemeTest {
 protected:
  // The page and the scheme are new for each call, so nothing they gather carries over to the next
  // run. The site belongs to the fixture: its settings, kind and guest flag hold until a test
  // changes them. The scheme uses the page, so it is declared later and destroyed first.
  std::string Run(const std::string& source) {
    brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
    OfficeScheme scheme(&page, scheme_site_.get(), false);
    return RunTemplate(&scheme, source);
  }
};

TEST_F(CorrectionsTest, PicturesArePlacedInThePictureFolder) {
  const std::string page = Run(
      "<div id=\"x\"><img src=\"../pic/logo.gif\"><img id=\"i\" src=\"./img/x.png\"><img src=\"pic/a.png\">"
      "<img src=\"http://e.org/a.png\"><img id=\"img_main_logo\" src=\"pic/logo_zeq.png\"></div>");
  EXPECT_NE(page.find("<img src=\"brz://local/pic/logo.gif\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<img src=\"brz://local/pic/img/x.png\" id=\"i\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<img src=\"brz://local/pic/a.png\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<img src=\"http://e.org/a.png\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<img src=\"brz://local/pic/logo_zeq.png\" id=\"img_main_logo\">"), std::string::npos)
      << "without a database the template's own logo, in the picture folder: " << page;
}

// The second input and the button each carry an id that has a rule of its own. That makes visible
// whether the correction ended at the name or went on to the id.
TEST_F(CorrectionsTest, ContactInputsStopAndSendRequestGoesOn) {
  scheme_site_->settings = {{"Person", "Ann \"A\""}, {"EMail", "a@b.c"}};
  scheme_site_->static_page = "about";
  const std::string page = Run(
      "<div id=\"x\"><input name=\"cont_Name\" value=\"old\"><input name=\"cont_Email\" id=\"tdfooter\">"
      "<input type=\"button\" name=\"send_rqst\" id=\"td_adv_col\" value=\"Send\"></div>");
  // The setting replaces the template's "old", and its quotes are written as &#34; so that they
  // cannot end the attribute.
  EXPECT_NE(page.find("<input value=\"Ann &#34;A&#34;\" name=\"cont_Name\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<input value=\"a@b.c\" name=\"cont_Email\" id=\"tdfooter\">"), std::string::npos)
      << "a contact input ends the correction, so its id gets no colspan: " << page;
  // The argument is the site's static page name, set to "about" above.
  EXPECT_NE(page.find("user_RQST(about)"), std::string::npos) << page;
  EXPECT_NE(page.find("value=\"отправить\""), std::string::npos) << page;
  // The style is searched for in the whole page, yet only the button can have brought it: both
  // inputs are matched above as complete tags without a style.
  EXPECT_NE(page.find("style=\"display:none;\""), std::string::npos)
      << "send_rqst goes on to the id rules (td_adv_col hidden): " << page;
}

TEST_F(CorrectionsTest, RegionalOfficesForGuestsAndRegisteredUsers) {
  const std::string source =
      "<div id=\"x\"><select name=\"cont_Region\"></select><span id=\"cont_Region_Stat\">s</span></div>";
  // This key matches no office, so the "--" line is the selected one. Options that are not
  // selected keep the blank before their closing bracket, and the expected text has to have it
  // too.
  scheme_site_->settings = {{"Region", "XX:XX"}};
  std::string page = Run(source);
  EXPECT_NE(page.find("<select name=\"cont_Region\"><option value='--' SELECTED>---------------------</option>"
                      "<option value='RU:77' >Moscow</option><option value='RU:78' >St P &lt;&amp;&gt;</option>"
                      "</select>"),
            std::string::npos)
      << page;
  // For a guest the span is emptied, and the template's own "s" must not remain.
  EXPECT_NE(page.find("<span id=\"cont_Region_Stat\"></span>"), std::string::npos) << page;
  // Now the setting matches the second office, so SELECTED moves from the "--" line to that
  // option.
  scheme_site_->settings = {{"Region", "RU:78"}};
  page = Run(source);
  EXPECT_NE(page.find("<option value='--' >"), std::string::npos) << page;
  EXPECT_NE(page.find("<option value='RU:78' SELECTED>"), std::string::npos) << page;
  // The setting is still RU:78. A registered user does not choose: the select is hidden and holds
  // the kept key as its only option, and the span shows the office's name instead.
  scheme_site_->guest = false;
  page = Run(source);
  EXPECT_NE(page.find("<select style=\"display:none;\" name=\"cont_Region\"><option value='RU:78'>SR</option>"
                      "</select>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<span id=\"cont_Region_Stat\">Office of RU:78</span>"), std::string::npos) << page;
}

TEST_F(CorrectionsTest, BusinessCardsOnTheLeftRemoveTheAdvertisingColumn) {
  scheme_site_->kind = 7;
  // The template's colspan of 9 is neither of the expected values, so a footer cell left
  // uncorrected fails both runs.
  const std::string tail = "<td id=\"td_adv_col\">a</td><td id=\"tdfooter\" colspan=\"9\">f</td>";
  std::string page = Run("<table id=\"t\"><tr>" + tail + "</tr></table>");
  EXPECT_NE(page.find("<td id=\"td_adv_col\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<td colspan=\"3\" id=\"tdfooter\">"), std::string::npos) << page;
  // The marker DIV stands ahead of both cells. With the column hidden the footer spans one column
  // less, 2 instead of 3.
  page = Run("<table id=\"t\"><tr><td><div id=\"BcCards_LEFT\" value=\"1\"></div></td>" + tail + "</tr></table>");
  EXPECT_NE(page.find("<td style=\"display:none;\" id=\"td_adv_col\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<td colspan=\"2\" id=\"tdfooter\">"), std::string::npos) << page;
}

TEST_F(CorrectionsTest, FirstMatchingIdRuleWins) {
  scheme_site_->kind = 7;
  const std::string page = Run(
      "<div id=\"x\"><div id=\"vm_wide\">w</div><div id=\"vm_slim\">s</div><div id=\"div_mnu\">m</div>"
      "<a id=\"a_important_search\" href=\"#\">i</a><a id=\"a_company_form\" href=\"x\">c</a>"
      "<input id=\"SearchText\" name=\"q\" value=\"z\"></div>");
  // Page kind 7 shows the advertising column: the slim view.
  EXPECT_NE(page.find("<div style=\"display:none;\" id=\"vm_wide\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<div style=\"display:block;\" id=\"vm_slim\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<div style=\"display:none;\" id=\"div_mnu\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<a style=\"display:none;\" id=\"a_important_search\""), std::string::npos) << page;
  // No "developer" setting exists in this run, so the form's link is hidden. The second run below
  // sets it to "1" and gets a working link.
  EXPECT_NE(page.find("<a style=\"display:none;\" id=\"a_company_form\""), std::string::npos) << page;
  // The box's value, and Enter in it searches as the button does.
  EXPECT_NE(page.find("<input value=\"\" onkeydown=\"if(event.keyCode==13||event.key==&#39;Enter&#39;){"),
            std::string::npos)
      << page;
  // The script sits in a double-quoted attribute, so its apostrophes are expected as &#39;. The
  // template's value "z" has been replaced by an empty one.
  EXPECT_NE(page.find("SEARCHNOW&#39;);}return false;}}\" id=\"SearchText\" name=\"q\">"), std::string::npos) << page;
  scheme_site_->settings = {{"developer", "1"}};
  const std::string form = Run("<div id=\"x\"><a id=\"a_company_form\" href=\"x\">c</a></div>");
  // The template's href "x" gives way to "#", and the onclick opens the pub_ank_ex page.
  EXPECT_NE(form.find("<a href=\"#\" onclick=\""), std::string::npos) << form;
  EXPECT_NE(form.find("view_SttPage(pub_ank_ex,B,1)"), std::string::npos) << form;
}

TEST_F(CorrectionsTest, SpanTexts) {
  // Only known_span has an entry in the user's texts. other_span has none and must keep the text
  // of the template.
  user_->talk["known_span"] = "talk text";
  scheme_site_->guest = false;
  scheme_site_->display_name = "Ann <script>";
  scheme_site_->login = "ann";
  std::string page = Run(
      "<div id=\"x\"><span id=\"known_span\">own</span><span id=\"other_span\">kept</span>"
      "<span id=\"Salutation\">x</span><span id=\"ft_adm_info\">y</span></div>");
  EXPECT_NE(page.find("<span id=\"known_span\">talk text</span>"), std::string::npos) << page;
  EXPECT_NE(page.find("<span id=\"other_span\">kept</span>"), std::string::npos) << page;
  EXPECT_NE(page.find("<span id=\"Salutation\">Ann &lt;script&gt;</span>"), std::string::npos) << page;
  EXPECT_NE(page.find("<span id=\"ft_adm_info\">run time mode: HDD installed</span>"), std::string::npos) << page;
  // In the desktop run modes a greeting that is the login name is not shown.
  scheme_site_->display_name = "ann";
  // The display name now equals the login set above, so the greeting becomes a non-breaking space
  // in this run mode.
  page = Run("<div id=\"x\"><span id=\"Salutation\">x</span></div>");
  EXPECT_NE(page.find("<span id=\"Salutation\">&nbsp;</span>"), std::string::npos) << page;
  // Only the run mode changes between this run and the one before, so the mode alone decides that
  // the login name is shown.
  localiser_->set_run_mode(rtMode_INET_PURE);
  page = Run("<div id=\"x\"><span id=\"Salutation\">x</span></div>");
  EXPECT_NE(page.find("<span id=\"Salutation\">ann</span>"), std::string::npos) << page;
}

}  // namespace
