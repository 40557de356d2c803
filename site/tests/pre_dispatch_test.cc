// The site's pre-dispatch through the engine's front on the demonstration edition: the company
// links of CMD (found, absent, malformed, with a hostile label), find_company, and the region and
// list view the page carries.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/brz9_2007_module.h"
#include "model/geo_guide.h"
#include "model/integra.h"
#include "text/code_page_converter.h"
#include "site/tests/search_fixture.h"

namespace site_test {
namespace {

using PreDispatchTest = SearchSiteTest;

// Each row of a table is sent as one request through Answer; the site's current company and the
// returned page are then checked together. The rows share one site, so their order matters: the
// rows that find the company come first, and the later ones also prove that an earlier request's
// company doesn't stay current.
TEST_F(PreDispatchTest, CompanyLinksFindTheCompanyOrSayItIsAbsent) {
  std::string label;
  int32_t number = 0;
  CompanyAt(3, &label, &number);
  char hex[16];
  // The prm links carry the number in hexadecimal and the prm2 links in decimal, so number 26
  // would be sent as 1A in the one and 26 in the other.
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(number));
  struct Case {
    std::string request;
    bool found;           // the company became the current one
    std::string message;  // a text of the page ("" none)
  };
  // %7C is the bar between number and label. A well-formed link to an absent company gives the
  // message, while a malformed one (no bar, a minus sign, a trailing letter, a number beyond 32
  // bits, an empty label) gives none. The last row needs a label shorter than 15 characters: a
  // label of 4 gets 11 of 'A', and the cut then drops exactly XYZ.
  const std::vector<Case> cases = {
      {"CMD=jco&prm2=" + std::to_string(number) + "%7C" + label, true, ""},
      {"CMD=jco&prm=" + std::string(hex) + "%7C" + label, true, ""},
      {"CMD=jco&prm2=999999%7C" + label, false, "COMPANY ABSENT IN DATABASE! (" + label + ":999999)"},
      {"CMD=jco&prm2=5%7C%3Cb%3Ex", false, "COMPANY ABSENT IN DATABASE! (&lt;b&gt;x:5)"},
      {"CMD=jco&prm=" + std::string(hex), false, ""},
      {"CMD=jco&prm2=-5%7C" + label, false, ""},
      {"CMD=jco&prm2=1x%7C" + label, false, ""},
      {"CMD=jco&prm2=99999999999%7C" + label, false, ""},
      {"CMD=jco&prm2=5%7C", false, ""},
      // A label is cut to 15 characters before the company is looked for.
      {"CMD=jco&prm2=5%7C0123456789ABCDEF", false, "COMPANY ABSENT IN DATABASE! (0123456789ABCDE:5)"},
      {"CMD=jco&prm=" + std::string(hex) + "%7C" + label + std::string(15 - label.size(), 'A') + "XYZ", false,
       "COMPANY ABSENT IN DATABASE! (" + label + std::string(15 - label.size(), 'A') + ":" + std::to_string(number) +
           ")"},
  };
  for (const Case& c : cases) {
    const std::string page = Answer(c.request);
    EXPECT_EQ(site()->company_code() == label && site()->company_number() == number, c.found) << c.request;
    if (!c.message.empty()) {
      EXPECT_TRUE(Has(page, c.message)) << c.request;
    }
    // The label sent as %3Cb%3Ex may reach the page only in its escaped form.
    EXPECT_FALSE(Has(page, "<b>x")) << c.request;
    if (c.message.empty()) {
      EXPECT_FALSE(Has(page, "COMPANY ABSENT")) << c.request;
    }
  }
  // The result is the index that was given to CompanyAt above, or -1 unless label and number both
  // match the same company.
  EXPECT_EQ(site()->find_company(label.c_str(), number), 3);
  EXPECT_EQ(site()->find_company(label.c_str(), 999999), -1);
  EXPECT_EQ(site()->find_company("NO_SUCH", number), -1);
}

TEST_F(PreDispatchTest, TheRegionThePageCarriesBecomesTheSearchRegion) {
  brz9_geo* geo = site()->get_geo();
  ASSERT_NE(geo, nullptr);
  int32_t country = -1;
  // A parent of -1 asks for the top level of the tree.
  ASSERT_TRUE(geo->first_child(&country, -1));
  char code[16] = {};
  ASSERT_TRUE(geo->code(code, sizeof code, country));
  const std::string page = Answer(std::string("CMD=SEARCHNOW&SearchText=qqqzzzxx&SearchGeo=") + code);
  EXPECT_STREQ(site()->search_region(), code);
  EXPECT_EQ(site()->search_region_code(), country);
  EXPECT_TRUE(Has(page, std::string("NAME=\"SearchGeo\" VALUE=\"") + code + "\"")) << page.substr(0, 2000);
  // %3A is a colon. An unknown code resets the region to -1 instead of leaving the country set by
  // the previous request.
  Answer("usr_data=HOME&SearchGeo=ZZ%3AQQ");
  EXPECT_EQ(site()->search_region_code(), -1);
  Answer("usr_data=HOME&SearchGeo=--");
  EXPECT_EQ(site()->search_region_code(), -1);
  // With an empty view type the order sent beside it is not taken either: abc is ignored and the
  // order reads def. The next request sends both, and both are taken.
  Answer("usr_data=HOME&def_LORD=abc&def_LVTYPE=");
  EXPECT_STREQ(site()->list_order(), "def");
  Answer("usr_data=HOME&def_LORD=abc&def_LVTYPE=tbl1");
  EXPECT_STREQ(site()->list_order(), "abc");
  EXPECT_STREQ(site()->list_view_type(), "tbl1");
}

TEST_F(PreDispatchTest, ProductsByCategoryOpenTheGuideAtTheItem) {
  brz9_integrated_products* products = site()->get_products();
  ASSERT_NE(products, nullptr);
  // The first top item with a child.
  int32_t top = -1;
  int32_t child = -1;
  // next_child moves top on in place, so the break leaves top and child as a matching pair; the
  // assertion below stops the test if no pair was found.
  for (bool more = products->first_child(&top, -1); more; more = products->next_child(&top)) {
    if (products->first_child(&child, top)) break;
  }
  ASSERT_GE(child, 0) << "no product item with children";
  char code[64] = {};
  ASSERT_TRUE(products->code(code, sizeof code, top));
  uint8_t language = 18;
  char name[256] = {};
  ASSERT_TRUE(products->name(child, &language, name, sizeof name));
  char shown[1024] = {};
  // The language goes to name() by address, so the conversion uses the value it holds after that
  // call. The page is searched for the UTF-8 form.
  front_.application()->module()->text_converter()->to_utf8(shown, sizeof shown, name, language);

  EXPECT_FALSE(Has(Answer("usr_data=ps_by_cat"), shown)) << "the top level lists no child";
  const std::string page = Answer(std::string("usr_data=ps_by_cat(") + code + ")");
  EXPECT_TRUE(Has(page, shown)) << page.substr(0, 3000);
  // An unknown code: the top level, and the page names the code, escaped.
  const std::string unknown = Answer("usr_data=ps_by_cat(%3Cb%3Ex)");
  EXPECT_FALSE(Has(unknown, shown));
  // The search for the escaped code starts at the heading's position, so the code must follow the
  // heading.
  const size_t error = unknown.find("<div class='err_msg_text'>ERROR!</div>");
  ASSERT_NE(error, std::string::npos) << unknown;
  EXPECT_NE(unknown.find("<div class='err_msg_text'>&lt;b&gt;x</div>", error), std::string::npos);
  // A ";" list of codes: the known items, and each unknown one named, escaped.
  const std::string list = Answer(std::string("usr_data=ps_by_cat(") + code + "%3B9999999%3B%3Ci%3Ey)");
  EXPECT_TRUE(Has(list, "get_itm(prod," + std::string(code) + ")")) << list.substr(0, 20000);
  EXPECT_FALSE(Has(list, shown)) << "a code of a list is shown closed";
  EXPECT_TRUE(Has(list, "<div class='err_msg_text'>9999999</div>")) << list.substr(0, 20000);
  EXPECT_TRUE(Has(list, "<div class='err_msg_text'>&lt;i&gt;y</div>"));
  EXPECT_FALSE(Has(list, "<i>y"));
}

}  // namespace
}  // namespace site_test
