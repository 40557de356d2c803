// What the site puts into its zones: a static page by plain name only, the set-up mode that holds
// the body, the late zones of a products page and of a partial request, the sticker's message.
#include <gtest/gtest.h>

#include <string>

#include "html/output_sream.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/screen_zone.h"
#include "site/tests/fake_window.h"
#include "site/tests/program_fixture.h"

namespace site_test {
namespace {

// Starts the engine through the fixture, sets state on the site object directly, then has a zone
// write its HTML into a string that the test searches. The site belongs to the running
// application, so each test calls Start before it touches a zone. The sink appends, so a second
// write into the same one would still hold the first text; the tests therefore take a fresh sink
// for each write.
class StringSink : public OutputSream {
 public:
  // The length argument is ignored, so the text must end in a zero byte; a null pointer adds
  // nothing.
  void write(const char* text, int32_t) override { text_ += text != nullptr ? text : ""; }
  std::string text_;
};

class BodyZoneTest : public ProgramTest {
 protected:
  brz9_2007* Site() { return front_.application()->site_object(); }
  std::string Body() {
    StringSink out;
    Site()->body_zone()->write_item_content(nullptr, &out);
    return out.text_;
  }
};

TEST_F(BodyZoneTest, AStaticPageOnlyByAPlainNameWithItsTitleAsHeading) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  ASSERT_TRUE(Start()) << front_.reason();
  for (const char* name : {"../brz9x", "a/b", "", ".hidden"}) EXPECT_FALSE(Site()->show_static_file(name)) << name;
  // The four refused names must leave no trace: the slot count, not the number of a slot, is the
  // answer while no content is set.
  EXPECT_EQ(Site()->body_zone()->first_content(), screenZone_BODY::kSlotCount);
  // The patterns folder of the user's interface language.
  WriteFile(program_ + "/patrns/ru/about.htm",
            "<html><head><title>About</title></head><body><p>text</p></body></html>");
  // The name comes without folder or extension: "about" finds patrns/ru/about.htm.
  ASSERT_TRUE(Site()->show_static_file("about"));
  const std::string body = Body();
  EXPECT_NE(body.find("<p>text</p>"), std::string::npos) << body;
  EXPECT_NE(body.find(">About</span>"), std::string::npos) << body;
  EXPECT_NE(Log().find("wr. static_page >>>"), std::string::npos);
}

TEST_F(BodyZoneTest, SetUpModeHoldsTheBodyAndDisablesTheWindow) {
  FakeWindow window;
  ASSERT_TRUE(Start("", false, &window)) << front_.reason();
  // Gives the body content first, so that the empty body further down can only come from the
  // set-up mode.
  Site()->show_database_panel(false);
  EXPECT_FALSE(Body().empty());
  EXPECT_TRUE(Site()->show_setup());
  EXPECT_TRUE(Site()->setup_mode());
  EXPECT_EQ(Body(), "");
  EXPECT_EQ(window.calls.back(), "disable_controls");
  // The fixture's front outlives the local window, so the engine is stopped while the window still
  // exists.
  front_.stop();
}

TEST_F(BodyZoneTest, LateZonesAreScriptsOfAFullPageOnly) {
  ASSERT_TRUE(Start()) << front_.reason();
  StringSink full;
  Site()->set_page_kind(7);
  Site()->write_late_zones(nullptr, &full);
  EXPECT_NE(full.text_.find("getElementById('main_banner');"), std::string::npos) << full.text_;
  EXPECT_NE(full.text_.find("getElementById('sznBCol');"), std::string::npos);
  EXPECT_NE(full.text_.find("cd_ban.png"), std::string::npos);
  EXPECT_EQ(full.text_.find("<IMG"), std::string::npos) << "the markup goes in as a script string";
  Site()->set_page_kind(1);
  // A new sink, since the first one already holds "sznBCol" and would fail the check.
  StringSink other;
  Site()->write_late_zones(nullptr, &other);
  EXPECT_EQ(other.text_.find("sznBCol"), std::string::npos);
  Site()->set_partial_answer(true);
  StringSink partial;
  Site()->write_late_zones(nullptr, &partial);
  EXPECT_EQ(partial.text_, "");
  Site()->set_partial_answer(false);
}

TEST_F(BodyZoneTest, TheStickerWritesItsMessageEscaped) {
  ASSERT_TRUE(Start()) << front_.reason();
  screenZone_STICKER* sticker = Site()->sticker_zone("stk_1");
  EXPECT_STREQ(sticker->id_text(), "stk_1");
  sticker->set_message(2, "<b>saved</b>");
  sticker->show_card("def_Sticker", 5, 3, true);
  StringSink out;
  sticker->write_item_content(nullptr, &out);
  EXPECT_EQ(out.text_, "<span class='sticker_message'>&lt;b&gt;saved&lt;/b&gt;</span>");
  // Statistics of an unknown kind replace the message with nothing, where show_card above left it
  // in place.
  sticker->show_statistics(5);
  StringSink statistics;
  sticker->write_item_content(nullptr, &statistics);
  EXPECT_EQ(statistics.text_, "");
  EXPECT_NE(Log().find("sticker - no statistics page of the kind: "), std::string::npos);
  // Another name makes the sticker anew.
  EXPECT_STREQ(Site()->sticker_zone("stk_2")->id_text(), "stk_2");
}

}  // namespace
}  // namespace site_test
