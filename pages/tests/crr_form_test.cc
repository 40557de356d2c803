// The questionnaire page: the parts of a new and of a known company, the proposed "http://" and
// "+7", the rows of the chosen products, escaped values, the selects, and the whole page through
// the page scheme and the page checker.
#include <gtest/gtest.h>

#include <string>

#include "html/htm_bin_processor.h"
#include "html/tests/test_sinks.h"
#include "pages/brz9j_scheme.h"
#include "pages/crr_form.h"
#include "pages/tests/scheme_fixtures.h"

namespace pages_test {
namespace {

// Fills the questionnaire's form with tag and value pairs, writes the page from the project's
// template and looks for fragments of the resulting HTML. The known-company flag and the values
// together decide which parts are shown, which hidden fields exist and which defaults are
// proposed. Most tests write only the "page_content" part through the form corrector, while the
// last one builds the complete page and hands it to the checker. The region files are written in
// the set-up, because the region select takes its option texts from them.
class CrrFormTest : public SchemeTest {
 protected:
  void SetUp() override {
    SchemeTest::SetUp();
    // Both files list the regions RU:77 and RU:78, but the page shows the names of the language
    // file: "Москва", not "Moscow office".
    WriteFile(root_ + "/patrns/brz9_sys.ini",
              "[language_localisations]\r\nru=brz9_ru.ini\r\n[REGIONS]\r\ndefault=Head office|head@example.org\r\n"
              "RU:77=Moscow office|moscow@example.org\r\nRU:78=Petersburg office|spb@example.org\r\n");
    WriteFile(root_ + "/patrns/brz9_ru.ini", site_test::Russian("[REGIONS]\r\nRU:77=Москва\r\nRU:78=Петербург\r\n"));
    module_->set_patterns_folder(root_.c_str());
  }

  // "page_content" of the project's questionnaire written with the values and the known flag.
  std::string Page(std::initializer_list<std::pair<const char*, const char*>> values, bool known) {
    // Each object is built on the one before it, so the order of these declarations matters; they
    // are destroyed in reverse.
    brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
    brz9j_scheme scheme(&page, scheme_site_.get(), false);
    brz9j_crr_form corrector(scheme_site_.get(), &scheme);
    // The values and the flag have to be in place before write_part, which produces the text from
    // them in a single pass.
    for (const auto& [tag, value] : values) corrector.form().set_value(tag, site_test::Russian(value).c_str());
    corrector.set_known_company(known);
    htm_bin_processor engine(user_->block_pool(), 18);
    // The marker text holds no tag, so every check for a present fragment fails on it. A check for
    // an absent fragment would pass, so a test needs at least one of the first sort.
    if (!engine.open((root_ + "/patrns").c_str(), "pub_ank_ex", "htm", nullptr, false)) return "<not opened>";
    RecordingSink out;
    engine.write_part(&out, "page_content", &corrector, false);
    engine.close();
    return out.text();
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  // An input of the page with its value (the value comes first).
  static std::string Input(const std::string& id, const std::string& value) {
    // The text ends after the id, so later attributes of the input do not matter. The value is
    // compared as it stands in the page and must be given already escaped.
    return "<input value=\"" + value + "\" type=\"text\" id=\"" + id + "\"";
  }
};

TEST_F(CrrFormTest, ANewCompanyAndAKnownOneShowTheirOwnParts) {
  const std::string fresh = Page({{"cmp_name", "Новая"}}, false);
  EXPECT_TRUE(Has(fresh, "<div style=\"\" id=\"cF_co_new\"")) << fresh;
  EXPECT_TRUE(Has(fresh, "<div style=\"display:none;\" id=\"cF_co_signed\""));
  EXPECT_TRUE(Has(fresh, "<div id=\"cF_cont_1\" style=\"display:none;\">"));
  EXPECT_TRUE(Has(fresh, "<div style=\"display:none;\" id=\"cF_common_more\">"));
  EXPECT_TRUE(Has(fresh, "<INPUT TYPE=\"HIDDEN\" NAME=\"cF_co_process\" VALUE=\"1\">"));
  EXPECT_FALSE(Has(fresh, "cF_Sign_"));
  EXPECT_TRUE(Has(fresh, Input("cmp_name", "Новая")));
  EXPECT_TRUE(Has(fresh, Input("cF_ccUrl", "http://")));
  EXPECT_TRUE(Has(fresh, "window.escape=function(s)"));

  // The values that identify a known company travel on as hidden fields. cF_Sign_InitialID is
  // passed empty on purpose: an empty value gets no field, just like cF_eCO, which is not passed.
  const std::string known = Page({{"cF_Sign_SrcBase", "DEMO"}, {"cF_Sign_ID", "12"}, {"cF_locality", "Тверь"},
                                  {"coRegion", "RU:69"}, {"cF_Sign_InitialID", ""}, {"cF_name", "Старая"}},
                                 true);
  EXPECT_TRUE(Has(known, "<div style=\"display:none;\" id=\"cF_co_new\"")) << known;
  EXPECT_TRUE(Has(known, "<div style=\"\" id=\"cF_co_signed\""));
  EXPECT_TRUE(Has(known, "<div style=\"\" id=\"cF_cont_1\">"));
  EXPECT_TRUE(Has(known, "<div style=\"display:none;\" id=\"cF_cont_1a\">"));
  EXPECT_TRUE(Has(known, "<div id=\"cF_common_more\">"));
  EXPECT_TRUE(Has(known, "NAME=\"cF_Sign_SrcBase\" VALUE=\"DEMO\">"));
  EXPECT_TRUE(Has(known, "NAME=\"cF_Sign_ID\" VALUE=\"12\">"));
  EXPECT_TRUE(Has(known, "NAME=\"cF_locality\" VALUE=\"Тверь\">"));
  EXPECT_TRUE(Has(known, "NAME=\"coRegion\" VALUE=\"RU:69\">"));
  EXPECT_FALSE(Has(known, "cF_Sign_InitialID"));
  EXPECT_FALSE(Has(known, "cF_eCO"));
  // The locality appears twice, as the hidden field that is sent and as plain text for the reader.
  EXPECT_TRUE(Has(known, "<span id=\"cF_locality\">Тверь</span>"));
  EXPECT_TRUE(Has(known, Input("cF_name", "Старая")));
}

TEST_F(CrrFormTest, PlusSevenOnlyForAWhollyEmptyPhone) {
  // An absent value and an empty one count the same, so the first two cases both get "+7". A
  // number or a region code alone suppresses the proposal, since adding a country to a partly
  // filled phone would change what the user entered. A country code that was given, "+49", is
  // kept.
  struct phone_case {
    std::initializer_list<std::pair<const char*, const char*>> values;
    std::string country;
  };
  for (const phone_case& c : {phone_case{{}, "+7"},
                              phone_case{{{"cF_ccPh_cnt_code", ""}, {"cF_ccPh_number", ""}, {"cF_ccUrl", ""}}, "+7"},
                              phone_case{{{"cF_ccPh_number", "123"}}, ""},
                              phone_case{{{"cF_ccPh_reg_code", "495"}}, ""},
                              phone_case{{{"cF_ccPh_cnt_code", "+49"}}, "+49"}}) {
    const std::string page = Page(c.values, false);
    EXPECT_TRUE(Has(page, Input("cF_ccPh_cnt_code", c.country))) << c.country << page;
    // The fax is empty in every case and keeps its own "+7", whatever the phone holds.
    EXPECT_TRUE(Has(page, Input("cF_ccFx_cnt_code", "+7")));
    EXPECT_TRUE(Has(page, Input("cF_ccUrl", "http://")));
  }
}

TEST_F(CrrFormTest, TheChosenProductsGetARowEach) {
  // Rows are read from 0000 upwards and end at the first missing number. Here 0000 to 0002 give
  // three rows; 0003 is absent, so 0004 is not reached. The quotes and angle brackets in the first
  // name test the escaping inside an attribute.
  const std::string page = Page({{"cF_fpbVl_0000", "Сталь \"марки\" <3>"},
                                 {"cF_fpbVl_0000_PDS", "D"},
                                 {"cF_fpbVl_0000_E", "E"},
                                 {"cF_fpbVl_0001", "Трубы"},
                                 {"cF_fpbVl_0001_PDS", "P"},
                                 {"cF_fpbVl_0001_I", "I"},
                                 {"cF_fpbVl_0002", "Лес"},
                                 {"cF_fpbVl_0004", "beyond a gap"}},
                                false);
  EXPECT_TRUE(Has(page, "<div style=\"display:none;\" id=\"cF_no_aprods\"")) << page;
  EXPECT_TRUE(Has(page, "<div style=\"\" id=\"cF_are_aprods\">"));
  // The shown number is one more than the index in the field name: cF_fpbVl_0000 is row "1.".
  for (const char* number : {"1.", "2.", "3."}) {
    EXPECT_TRUE(Has(page, std::string("<span id=\"cF_fpb_num\" class=\"cF_fpb_num\">") + number + "</span>"));
  }
  EXPECT_FALSE(Has(page, "4.</span>"));
  EXPECT_FALSE(Has(page, "beyond a gap"));
  EXPECT_TRUE(Has(page, "<div id=\"cF_fpbVl_0000_div\" class=\"cF_fpb\">"));
  EXPECT_TRUE(Has(page, "<input id=\"cF_fpbVl_0000\" name=\"cF_fpbVl_0000\" value=\"Сталь &#34;марки&#34; &lt;3&gt;\""));
  // The radio buttons of a row share one name, and the one whose value equals the stored _PDS is
  // checked: with "D" stored, "D" is checked and "P" is not.
  EXPECT_TRUE(Has(page, "<input id=\"cF_fpbVl_0000_PDS\" name=\"cF_fpbVl_0000_PDS\" value=\"D\" checked type=\"radio\">"));
  EXPECT_TRUE(Has(page, "<input id=\"cF_fpbVl_0000_PDS\" name=\"cF_fpbVl_0000_PDS\" value=\"P\" type=\"radio\">"));
  EXPECT_TRUE(Has(page, "<input id=\"cF_fpbVl_0000_E\" name=\"cF_fpbVl_0000_E\" value=\"E\" checked type=\"checkbox\">"));
  EXPECT_TRUE(Has(page, "<input id=\"cF_fpbVl_0001_I\" name=\"cF_fpbVl_0001_I\" value=\"I\" checked type=\"checkbox\">"));
  // The third product has a name only, which is enough for a row; its boxes stay unchecked.
  EXPECT_TRUE(Has(page, "<input id=\"cF_fpbVl_0002_E\" name=\"cF_fpbVl_0002_E\" value=\"E\" type=\"checkbox\">"));
  // Removing a row must clear the value as well as hide the DIV, because a hidden input is still
  // sent with the form.
  EXPECT_TRUE(Has(page, "document.getElementById(&#39;cF_fpbVl_0001&#39;).value=&#39;&#39;;"
                        "document.getElementById(&#39;cF_fpbVl_0001_div&#39;).style.display=&#39;none&#39;"));

  // Without products the two blocks change places: the "no products" one is visible and no row
  // number is written.
  const std::string none = Page({}, false);
  EXPECT_TRUE(Has(none, "<div style=\"\" id=\"cF_no_aprods\""));
  EXPECT_FALSE(Has(none, "cF_fpb_num"));
}

TEST_F(CrrFormTest, TextsAreEscapedAndTheSelectsTakeTheirValues) {
  // A closing textarea tag in the value would end the field early and let the rest run as markup,
  // so it has to arrive as entities.
  const std::string page = Page({{"cF_nat_of_bus", "</textarea><script>x()</script>"},
                                 {"cF_turn_curency", "USD"},
                                 {"cF_cptl_curency", "EUR"},
                                 {"coRegion", "RU:78"}},
                                false);
  EXPECT_TRUE(Has(page, "rows=\"6\" cols=\"60\">&lt;/textarea&gt;&lt;script&gt;x()&lt;/script&gt;</textarea>")) << page;
  // The option equal to the stored value is marked as selected, and the first one, RUR, is left
  // unmarked. The two currency selects are filled independently, USD here and EUR for the capital.
  EXPECT_TRUE(Has(page, "<select id=\"cF_turn_curency\" name=\"cF_turn_curency\" class=\"sel_zone\"><option value=\"RUR\">"
                        "руб.</option><option selected value=\"USD\">"));
  EXPECT_TRUE(Has(page, "<option selected value=\"EUR\">EUR</option></select>"));
  // The region select writes its options in a different form from the currency selects: single
  // quotes, and SELECTED after the value.
  EXPECT_TRUE(Has(page, "<option value='RU:77' >Москва</option><option value='RU:78' SELECTED>Петербург</option>"));
  EXPECT_TRUE(Has(page, "value=\"отправить анкету\""));
  EXPECT_TRUE(Has(page, "&#39;cF_send_form&#39;"));
  // Both spellings end up as "&" in the address, by different ways: the browser's HTML parser
  // turns &amp; into it, and the script engine does the same for \x26 inside the string literal.
  EXPECT_TRUE(Has(page, "Scripts/brz9.exe?SSr=token\\x26cF_new_prod_name=1&#39; + &#39;&amp;cF_PRODUCT=&#39; + escape("))
      << page;
}

TEST_F(CrrFormTest, TheQuestionnairePagePassesTheChecker) {
  // The page is chosen through the site's fields, so they are set before WritePage. It uses the
  // same template name that Page opens directly.
  scheme_site_->static_page = "pub_ank_ex";
  scheme_site_->kind = 1;
  const std::string path = WritePage("questionnaire");
  const std::string page = ReadFile(path);
  EXPECT_TRUE(Has(page, "id=\"cF_send_form\"")) << page;
  EXPECT_TRUE(Has(page, "window.escape=function(s)"));
  // CheckPages returns its complaints as text, so an empty string means that the page passed and a
  // failure prints the reasons.
  EXPECT_EQ(CheckPages({path}), "");
}

}  // namespace
}  // namespace pages_test
