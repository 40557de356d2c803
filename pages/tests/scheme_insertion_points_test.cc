// Tests of the insertion points: every name of the table is handled, an unknown one shows in the
// red span, the markers, the search-area anchor, the banner and the advertising column.
#include <gtest/gtest.h>

#include <string>

#include "html/htm_bin_processor.h"
#include "pages/brz9j_scheme.h"
#include "pages/tests/scheme_fixtures.h"

namespace {

using pages_test::SchemeTest;

class InsertionPointsTest : public SchemeTest {
 protected:
  // The page and the scheme are built anew for each call, while the site keeps what the test has
  // set. The result is the text of the fixture template with the insertion point replaced.
  std::string Run(const std::string& source) {
    brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
    brz9j_scheme scheme(&page, scheme_site_.get(), false);
    return RunTemplate(&scheme, source);
  }
};

// The name is a known one, insert_td_adv_col, with one letter added. A lookup that compared only
// the beginning of the name would take it for the known one and fail here.
TEST_F(InsertionPointsTest, AnUnknownNameShowsInTheRedSpan) {
  const std::string page = Run("<div id=\"x\"><!--#call=insert_td_adv_colX--></div>");
  EXPECT_NE(page.find(std::string(kHtmUnhandledOpen) + "insert_td_adv_colX" + kHtmUnhandledClose),
            std::string::npos)
      << page;
}

TEST_F(InsertionPointsTest, EveryNameOfTheTableIsHandled) {
  scheme_site_->kind = 13;
  for (const char* name : {"logo_commands", "Search_area_ancor", "Search_area_box", "insert_banner",
                           "fill_SearchZone_options", "anchors_SearchLang", "search_options",
                           "search_cmds_anchors", "insert_menu", "insert_markers", "insert_body_content",
                           "insert_body_footer", "insert_td_adv_col"}) {
    // Each name gets a template of its own, so a failure tells which one was not handled.
    const std::string page = Run(std::string("<div id=\"x\"><!--#call=") + name + "--></div>");
    // This shows only that the name was taken, since an unhandled one is marked in red. What the
    // handler wrote is left to the other tests.
    EXPECT_EQ(page.find("background-color:red"), std::string::npos) << name << ": " << page;
  }
}

TEST_F(InsertionPointsTest, MarkersAnchorAndColumn) {
  scheme_site_->express = true;
  localiser_->set_run_mode(rtMode_INET_HDD_INSTALLED);
  std::string page = Run("<div id=\"x\"><!--#call=insert_markers--></div>");
  const size_t express = page.find("brz://local/pic/mark_express.png");
  const size_t online = page.find("brz://local/pic/mark_online.png");
  EXPECT_NE(express, std::string::npos) << page;
  EXPECT_NE(online, std::string::npos) << page;
  // A missing marker gives npos, the greatest size_t, and would pass this comparison as the second
  // operand. The two checks above are needed for the order to mean anything.
  EXPECT_LT(express, online);
  EXPECT_NE(page.find("BORDER=\"0\""), std::string::npos) << page;
  // Both conditions are taken back, the express flag and the online run mode, and then no picture
  // may be written at all.
  scheme_site_->express = false;
  localiser_->set_run_mode(rtMode_HDD_INSTALLED);
  page = Run("<div id=\"x\"><!--#call=insert_markers--></div>");
  EXPECT_EQ(page.find("<IMG"), std::string::npos) << page;

  page = Run("<div id=\"x\"><!--#call=Search_area_ancor--></div>");
  // The click shows the search box and hides db_control_1. It returns false so that the browser
  // does not follow the "#".
  EXPECT_NE(page.find("<a href='#' onClick=\"{onEl('Search_area_box');offEl('db_control_1'); "
                      "return false;}\">изменить</a>"),
            std::string::npos)
      << page;
  page = Run("<div id=\"x\"><!--#call=insert_td_adv_col--></div>");
  EXPECT_NE(page.find("<div id='sznBCol'></div>"), std::string::npos);
}

TEST_F(InsertionPointsTest, BannerWithoutDatabaseAndInSetUpMode) {
  // The site's database pointer is null by default, so this is the banner without a database.
  std::string page = Run("<div id=\"x\"><!--#call=insert_banner--></div>");
  EXPECT_NE(page.find("id=\"BRZ_TOP_online_info\""), std::string::npos) << page;
  scheme_site_->setup = true;
  page = Run("<div id=\"x\"><!--#call=insert_banner--></div>");
  // The whole text is compared, so in set-up mode the insertion point must leave nothing behind,
  // not even a blank.
  EXPECT_EQ(page, "<div id=\"x\"></div>");
}

TEST_F(InsertionPointsTest, ZonesOfTheOtherPageKindsAreRegisteredAndWritten) {
  scheme_site_->kind = 13;
  // Run is not used here because its page object is gone when it returns. The zones are looked up
  // in the page after the template has been written.
  brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
  brz9j_scheme scheme(&page, scheme_site_.get(), false);
  const std::string text = RunTemplate(&scheme, "<div id=\"x\"><!--#call=insert_body_content--></div>");
  EXPECT_NE(text.find("<DIV ID=\"sznInfBx\" STYLE=\"display:inline\">"), std::string::npos) << text;
  EXPECT_LT(text.find("ID=\"sznInfBx\""), text.find("ID=\"sznBody\""));
  EXPECT_NE(page.find_item("sznInfBx"), nullptr);
  EXPECT_NE(page.find_item("sznBody"), nullptr);
}

}  // namespace
