// The content cells: TD_content's delete button and translation, and the super guide's cell look
// (group rows without a check box, its leaf icons, classes and paddings).
#include "pages/guide_cells.h"

#include <gtest/gtest.h>

#include <string>

#include "pages/tests/guide_fixtures.h"

namespace pages_test {
namespace {

// A guide whose rows carry a delete button and a translation.
class DeletingGuide : public TestGuide {
 public:
  using TestGuide::TestGuide;
  bool show_delete_button() override { return true; }
  bool fill_content(list_item_content* content) override {
    // The base runs first because it fills the text and refuses unknown nodes; a refused row gets
    // no translation.
    if (!TestGuide::fill_content(content)) return false;
    content->translation_language = 2;
    // The angle brackets are there to show that a translation is escaped: the page must hold
    // &lt;tools&gt;.
    StrCheckCopy(content->translation, "Machine <tools>", sizeof content->translation);
    return true;
  }
};

// The super guide's look over a row, its content a marker.
class SuperCell : public TD_content_2 {
 public:
  using TD_content_2::TD_content_2;
  // A fixed marker stands in for the content, so the expected strings below depend only on the
  // wrapping that the base class writes.
  void write_cell_content(HTML_Sream*, OutputSream* out) override { out->write("[content]", kPlainText); }
};

using GuideCellsTest = GuideTest;

TEST_F(GuideCellsTest, RowsCarryTheirDeleteButtonAndTranslation) {
  TestTree tree;
  tree.add("Item");
  DeletingGuide guide(module_.get(), user_.get(), scheme_site_.get(), &tree);
  ASSERT_TRUE(guide.start());
  const std::string page = Page(&guide);
  char script[kGuideScriptSize];
  // The expected script is asked from the same site that the guide uses, so the test checks how
  // the button carries the command without repeating the command's format.
  ASSERT_TRUE(scheme_site_->command_script(script, sizeof script, "kill_itm(0)", true, true));
  std::string quoted = script;
  // The script sits in an HTML attribute, where the page writes apostrophes as &#39;. Searching
  // again from the same position cannot loop for ever, since the replacement contains no
  // apostrophe.
  for (size_t at = quoted.find('\''); at != std::string::npos; at = quoted.find('\'', at)) quoted.replace(at, 1, "&#39;");
  EXPECT_NE(page.find("<A HREF=\"#\" onClick=\"" + quoted +
                      "\"><IMG SRC=\"brz://local/pic/kill_gditm.png\" VSPACE=\"0\" HSPACE=\"0\" ALT=\"kill!\" "
                      "CLASS=\"kill_gditm\"></A><DIV CLASS=\"transl\">Machine &lt;tools&gt;</DIV>"),
            std::string::npos)
      << page;
}

TEST_F(GuideCellsTest, TheSuperGuideCellHasNoCheckBoxOnItsGroupRows) {
  TestTree tree;
  tree.add("Group");
  list_item_content content(-1);
  guide_line line;
  line.node = 0;
  // The flag is set for both cases, so the check box missing from row "b" is due to its code and
  // not to the line.
  line.has_checkbox = 1;
  struct Case {
    const char* code;
    bool last;
    const char* expected;
  } cases[] = {
      {"b", false,
       "<TD CLASS=\"SGuide_td_CONTENT\" STYLE=\"padding:0 0 10px 0;\"><IMG SRC=\"brz://local/pic/lev_open_gr.png\" "
       "BORDER=\"0\" VSPACE=\"0\" HSPACE=\"0\" ALT=\"\" CLASS=\"Gd_Lvl_img\"><DIV CLASS=\"SGd_YesLevNOChb\">[content]</DIV></TD>"},
      {"b.2", true,
       "<TD CLASS=\"SGuide_td_CONTENT\" STYLE=\"padding:0 0 16px 0;\"><IMG SRC=\"brz://local/pic/lev_none.png\" BORDER=\"0\" "
       "VSPACE=\"0\" HSPACE=\"0\" ALT=\"\" CLASS=\"Gd_Lvl_img\"><INPUT TYPE=\"CHECKBOX\" NAME=\"BRZCHC00000000\" "
       "VALUE=\"ok\" CLASS=\"Gd_chbox\"><DIV CLASS=\"SGd_YesLevYesChb\">[content]</DIV></TD>"},
  };
  // The guide is never started: the rows come from the line filled in by hand above, not from a
  // built list.
  TestGuide guide(module_.get(), user_.get(), scheme_site_.get(), &tree);
  for (const Case& test : cases) {
    // One content object serves both cases, so it is reset from the line before each row.
    content.reset(line);
    const guide_row row(&guide, content, false, test.last);
    SuperCell cell(nullptr, module_.get(), &row, test.code);
    RecordingSink out;
    cell.write(&out);
    EXPECT_EQ(out.text(), test.expected) << test.code;
    // The group is the leading letter, so "b" and "b.2" both belong to 'b'.
    EXPECT_EQ(cell.group(), 'b');
  }
  // Forty dots ask for more levels than a guide may have, and level() must stop at
  // kGuideMaxLevels. No row is needed, as the level is taken from the code alone.
  SuperCell deep(nullptr, module_.get(), nullptr, std::string(40, '.').c_str());
  EXPECT_EQ(deep.level(), kGuideMaxLevels);
}

}  // namespace
}  // namespace pages_test
