// The site object over a started engine: its zones, the current company, the image addresses of
// templates, the scripts that open addresses, the hidden debug command, the page's scripts and the
// choices a request carries.
#include "site/brz9_2007.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/decod_input.h"
#include "site/brz9_2007_main.h"
#include "site/tests/program_fixture.h"
#include "users/brz9_2007_user.h"

namespace site_test {
namespace {

class SiteObjectTest : public ProgramTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start()) << front_.reason();
    site_ = front_.application()->site_object();
    ASSERT_NE(site_, nullptr);
  }
  // Puts the fields of a request into the user and parses its command and state.
  void Request(const char* text) {
    site_->reset_request();
    site_->user()->request_fields()->ReadEnviroment(0, nullptr, text);
    site_->parse_request_state();
  }

  brz9_2007* site_ = nullptr;
};

TEST_F(SiteObjectTest, ZonesByNameAndNothingForOtherNames) {
  EXPECT_NE(site_->get_swap_item("sznBody"), nullptr);
  EXPECT_EQ(site_->get_swap_item("sznBody"), site_->get_swap_item("sznBody"));
  EXPECT_NE(site_->get_swap_item("sznInfBx"), nullptr);
  EXPECT_EQ(site_->get_swap_item("no_such_zone"), nullptr);
  EXPECT_NE(site_->get_swap_item("SSHN"), nullptr);
  site_->set_page_kind(13);
  site_->reset_zones();
  EXPECT_EQ(site_->page_kind(), -1);
  EXPECT_STREQ(site_->static_page_name(), "");
}

TEST_F(SiteObjectTest, CurrentCompanyFromCiid) {
  Request("CIID=1A|ABC");
  site_->read_current_company();
  EXPECT_EQ(site_->company_number(), 26);
  EXPECT_STREQ(site_->company_code(), "ABC");
  Request("CIID=2B");
  site_->read_current_company();
  EXPECT_EQ(site_->company_number(), 26);
  site_->clear_company();
  EXPECT_FALSE(site_->has_company());
  EXPECT_EQ(site_->company_number(), -1);
}

TEST_F(SiteObjectTest, ImageAddressesOfTemplatesMoveIntoTheImageFolder) {
  char style[256] = "background:url('logo.PNG') no-repeat";
  ASSERT_TRUE(site_->localise_image_urls("style", style, sizeof style, 0));
  const std::string folder = "brz://brazenhall.invalid" + program_ + "/patrns/logo.PNG";
  EXPECT_NE(std::string(style).find(folder), std::string::npos) << style;
  EXPECT_EQ(std::string(style).rfind("background:url('", 0), 0u);
  for (const char* unchanged : {"background:url(x/y.png)", "background:url(a.b.gif)", "color:red",
                                "background:url(logo.bmp)"}) {
    char text[256];
    std::strcpy(text, unchanged);
    EXPECT_FALSE(site_->localise_image_urls("style", text, sizeof text, 0)) << unchanged;
    EXPECT_STREQ(text, unchanged);
  }
  char src[256] = "dbm_32.png";
  ASSERT_TRUE(site_->localise_image_urls("img", src, sizeof src, 0));
  EXPECT_EQ(std::string(src), "brz://brazenhall.invalid" + program_ + "/patrns/dbm_32.png");
  char small[16] = "dbm_32.png";
  EXPECT_FALSE(site_->localise_image_urls("img", small, sizeof small, 0));
  EXPECT_STREQ(small, "dbm_32.png");
}

TEST_F(SiteObjectTest, OpenUrlScriptEscapesTheAddressAndRefusesScripts) {
  char script[1024];
  ASSERT_TRUE(site_->open_url_script(script, sizeof script, "brz", "http://x.org/a'b<", "VCo(DEMO,1,-1)"));
  EXPECT_NE(std::string(script).find("window.open('http://x.org/a\\'b\\x3C');"), std::string::npos) << script;
  EXPECT_NE(std::string(script).find("VCo(DEMO,1,-1)"), std::string::npos);
  for (const char* address : {"javascript:alert(1)", " JavaScript:alert(1)", "data:text/html,x"}) {
    EXPECT_FALSE(site_->open_url_script(script, sizeof script, "brz", address, "HOME")) << address;
    EXPECT_STREQ(script, "");
  }
}

TEST_F(SiteObjectTest, TheHiddenDebugCommandRunsOnlyInDebugMode) {
  front_.answer("usr_data=Kplw4Probe(init talk)");
  EXPECT_NE(Log().find("Kplw4Probe refused"), std::string::npos);
}

TEST_F(SiteObjectTest, SmallOperations) {
  EXPECT_TRUE(brz9_2007::ReturnTrue(site_));
  brz9_2007::NoOperation(site_);
  char file[64] = "x";
  EXPECT_FALSE(site_->ServiceChooseFile(0, "title", file, sizeof file, "*.txt"));
  EXPECT_STREQ(file, "");
  char caption[32];
  uint8_t language = 0;
  site_->search_mode_caption(-1, &language, caption, sizeof caption, false);
  EXPECT_STREQ(caption, "------------");
  site_->search_mode_caption(2, &language, caption, sizeof caption, false);
  EXPECT_STREQ(caption, "Error!");
  site_->search_mode_caption(3, &language, caption, sizeof caption, true);
  EXPECT_EQ(std::string(caption), BuiltInTextDefault(BuiltInText{"3", "по продукции"}));
  EXPECT_EQ(language, 18);
  site_->field_caption(4, &language, caption, sizeof caption);
  EXPECT_EQ(std::string(caption), BuiltInTextDefault(BuiltInText{"", "Адрес"}));
  EXPECT_EQ(language, 18);
  EXPECT_EQ(site_->product_scheme_code(), 70);
  EXPECT_TRUE(site_->is_foreign_edition());
  EXPECT_EQ(site_->search_receiver(), site_);
  EXPECT_EQ(site_->result_list(), nullptr);
}

TEST(SiteTexts, DefaultsFitTheCodePage) {
  for (const BuiltInText& text : {kStartLoginHeadline, kStartLoginFailed}) {
    EXPECT_TRUE(BuiltInTextFits(text)) << text.id;
  }
  for (const BuiltInText& text : kSearchModeCaptions) EXPECT_TRUE(BuiltInTextFits(text)) << text.id;
}

TEST_F(SiteObjectTest, StaticPageNamesAreWordNames) {
  site_->set_static_page_name("../etc/passwd");
  EXPECT_STREQ(site_->static_page_name(), "");
  site_->set_static_page_name("pub_ank_ex");
  EXPECT_STREQ(site_->static_page_name(), "pub_ank_ex");
  EXPECT_STREQ(site_->index_page_name(), "index");
}

TEST_F(SiteObjectTest, ThePageCarriesTheOperandScriptAndItsOwnAddresses) {
  const std::string page = ReadFile(front_.first_page());
  EXPECT_NE(page.find("function vsc_ULOP(ULOP) {"), std::string::npos);
  EXPECT_NE(page.find("onClick_EXC=\""), std::string::npos);
  EXPECT_NE(page.find("value=\\'PS\\'"), std::string::npos);
  EXPECT_NE(page.find("lst_ULIST"), std::string::npos);
  EXPECT_NE(page.find("isFocusedSearchBox"), std::string::npos);
  const std::string own = "brz://brazenhall.invalid" + program_;
  EXPECT_NE(page.find("<BASE HREF=\"" + own + "/\">"), std::string::npos);
  EXPECT_NE(page.find(own + "/lib/brz9_2007.js"), std::string::npos);
  EXPECT_NE(page.find(own + "/lib/pgscem_r.css"), std::string::npos);
  EXPECT_NE(page.find(own + "/lib/brz9j.css"), std::string::npos);
  const std::string pages = sfs::path(front_.first_page()).parent_path().string();
  EXPECT_NE(page.find("SRC=\"brz://brazenhall.invalid" + pages + "/00000001.htm\""), std::string::npos);
  EXPECT_EQ(page.find("SearchGeo"), std::string::npos);
}

TEST_F(SiteObjectTest, FontSizeAndDataLanguageTakeOnlyKnownChoices) {
  brz9_2007_user* user = front_.application()->user();
  char size[32];
  front_.answer("usr_data=click_SETFONT(99px)");
  user->GetString("setup", "FontSize", size, sizeof size, "none");
  EXPECT_STREQ(size, "none");
  front_.answer("usr_data=click_SETFONT(17px)");
  user->GetString("setup", "FontSize", size, sizeof size, "none");
  EXPECT_STREQ(size, "17px");
  front_.answer("usr_data=ChangeDataLang&DataLanguage=zz");
  EXPECT_EQ(user->data_language(), 18);
  front_.answer("usr_data=ChangeDataLang&DataLanguage=en");
  EXPECT_EQ(user->data_language(), 2);
}

}  // namespace
}  // namespace site_test
