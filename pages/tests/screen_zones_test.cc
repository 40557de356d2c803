// The body zone from the project's template set: the heading block alone, nothing while held, the
// first content in the writer's order with its log lines, the heading spans and their precedence,
// the curOp block of a pending operation, the order clear_content deletes in; the debug zone.
#include "pages/screen_zones.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/tests/scheme_fixtures.h"

namespace {

using pages_test::ReadFile;
using pages_test::SchemeTest;

// A content that writes its name, may have a heading, and records its deletion.
class NamedContent : public zone_content_abs {
 public:
  // A null heading is stored as the empty string, which own_heading() takes as having none. The
  // deleted vector is borrowed and the destructor writes to it, so it must outlive the content.
  NamedContent(std::string name, std::vector<std::string>* deleted, const char* heading = nullptr)
      : name_(std::move(name)), deleted_(deleted), heading_(heading != nullptr ? heading : "") {}
  ~NamedContent() override { deleted_->push_back(name_); }
  // The brackets delimit the name: a search for "[list]" can't match inside another name, and
  // contents written back to back show as "[capital][turnover]".
  void write_content(HTML_Sream*, OutputSream* out) override { out->write(("[" + name_ + "]").c_str(), -1); }
  bool own_heading(char* text, int32_t size, uint8_t* language) override {
    if (heading_.empty()) return false;
    StrCheckCopy(text, heading_.c_str(), static_cast<size_t>(size));
    *language = 2;
    return true;
  }

 private:
  std::string name_;
  std::vector<std::string>* deleted_;
  std::string heading_;
};

class ScreenZonesTest : public SchemeTest {
 protected:
  std::string Write(brz9_2007_htm_SWAP_item_abs* zone) {
    RecordingSink out;
    zone->write_item_content(nullptr, &out);
    return out.text();
  }
  // The text of the span BdHead.
  static std::string Heading(const std::string& text) {
    // The text runs from the first closing angle bracket after the id to the next end tag of a
    // span, so a nested span would cut it short. A missing BdHead gives a marker of its own,
    // distinct from an empty heading.
    const size_t at = text.find("id=\"BdHead\"");
    if (at == std::string::npos) return "<none>";
    const size_t start = text.find('>', at) + 1;
    return text.substr(start, text.find("</span>", start) - start);
  }
  std::unique_ptr<NamedContent> Content(const char* name, const char* heading = nullptr) {
    return std::make_unique<NamedContent>(name, &deleted_, heading);
  }

  std::vector<std::string> deleted_;
};

TEST_F(ScreenZonesTest, AnEmptyBodyWritesItsHeadingBlockOnlyAndNothingWhileHeld) {
  screenZone_BODY body(scheme_site_.get(), nullptr);
  const std::string text = Write(&body);
  EXPECT_NE(text.find("id=\"BodyHeader\""), std::string::npos) << text;
  EXPECT_EQ(Heading(text), "&nbsp;");
  EXPECT_EQ(text.find("id=\"curOp\""), std::string::npos);
  EXPECT_STREQ(body.id_text(), "sznBody");
  // The content goes in before the hold, so the empty output below comes from the hold. Unheld,
  // even a body without content wrote its heading block.
  body.set_content(screenZone_BODY::kList, Content("list"));
  body.set_held(true);
  EXPECT_EQ(Write(&body), "");
  screenZone_DEBUG debug(scheme_site_.get(), nullptr);
  EXPECT_EQ(Write(&debug), "");
  EXPECT_STREQ(debug.id_text(), "sznDbg");
}

TEST_F(ScreenZonesTest, TheFirstContentInTheWritersOrderWithItsHeading) {
  screenZone_BODY body(scheme_site_.get(), nullptr);
  // The list goes in first and the profile second, yet only the profile is written, so the order
  // of the calls doesn't decide. "My list" isn't used either, since the list is not the content
  // chosen.
  body.set_content(screenZone_BODY::kList, Content("list", "My list"));
  body.set_content(screenZone_BODY::kProfile, Content("profile"));
  std::string text = Write(&body);
  EXPECT_NE(text.find("[profile]"), std::string::npos);
  EXPECT_EQ(text.find("[list]"), std::string::npos);
  EXPECT_EQ(Heading(text), "Полные данные о компании");
  EXPECT_NE(ReadFile(root_ + "/test.log").find("wr. co_profile >>>"), std::string::npos);
  EXPECT_NE(ReadFile(root_ + "/test.log").find("wr. co_profile <<<"), std::string::npos);
  // A dialog's caption comes before the profile's heading; the range guides are written together.
  body.set_content(screenZone_BODY::kDialog, Content("dialog", "Caption"));
  body.set_content(screenZone_BODY::kCapital, Content("capital"));
  body.set_content(screenZone_BODY::kTurnover, Content("turnover"));
  text = Write(&body);
  EXPECT_EQ(Heading(text), "Caption");
  EXPECT_NE(text.find("[capital][turnover]"), std::string::npos) << text;
  // The dialog is still in its slot, so this heading takes precedence over "Caption"; the panel
  // content itself supplies none.
  body.set_content(screenZone_BODY::kDatabasePanel, Content("panel"));
  EXPECT_EQ(Heading(Write(&body)), "Выбор справочника");
}

TEST_F(ScreenZonesTest, ClearContentDeletesInItsOrder) {
  {
    // The inner scope ends the body's life before the comparison, so the vector already holds what
    // its destruction deleted.
    screenZone_BODY body(scheme_site_.get(), nullptr);
    // Each content carries the kind name of its slot, so an entry in the vector tells which slot
    // was emptied. The three range guides share one name, so the test can't tell in which order
    // those three go.
    for (int32_t i = screenZone_BODY::kSlotCount - 1; i >= 0; --i) {
      body.set_content(static_cast<screenZone_BODY::slot>(i), Content(screenZone_BODY::kind_name(
                                                                  static_cast<screenZone_BODY::slot>(i))));
    }
    // Filling empty slots deletes nothing; the body holds the contents until it is destroyed.
    EXPECT_TRUE(deleted_.empty());
  }
  const std::vector<std::string> expected = {
      "super_guide", "products_guide", "empl_guide || cptl_guide || turn_guide",
      "empl_guide || cptl_guide || turn_guide", "empl_guide || cptl_guide || turn_guide", "ulist_guide",
      "geo_guide", "desktop_list", "co_profile", "dialog", "db_panel", "static_page"};
  EXPECT_EQ(deleted_, expected);
}

TEST_F(ScreenZonesTest, APendingOperationWritesTheCurOpBlock) {
  screenZone_BODY body(scheme_site_.get(), nullptr);
  struct Case {
    const char* operation;
    const char* name;
    const char* escape;
  } cases[] = {{"ADD", "Операция: добавление списка", "вернуться в список"},
               {"LIM", "Операция: ограничение списка", "вернуться в список"},
               {"SGD", "Операция: формирование условий поиска", "к началу"}};
  // One body serves all the cases, so each write has to pick up the operation current at that
  // moment.
  for (const Case& test : cases) {
    scheme_site_->set_list_operation(test.operation);
    const std::string text = Write(&body);
    EXPECT_NE(text.find(test.name), std::string::npos) << test.operation << text;
    EXPECT_NE(text.find(test.escape), std::string::npos) << test.operation;
    EXPECT_NE(text.find("SEARCHNOW"), std::string::npos);
    EXPECT_NE(text.find("CANCEL"), std::string::npos);
  }
  scheme_site_->set_list_operation("");
  EXPECT_EQ(Write(&body).find("SEARCHNOW"), std::string::npos);
}

}  // namespace
