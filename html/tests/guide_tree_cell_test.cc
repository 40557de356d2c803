// Tests of the guide-tree cell: padding, background, icons, check box and the content DIV.
#include "html/guide_tree_cell.h"

#include <gtest/gtest.h>

#include <string>

#include "html/tests/test_sinks.h"

namespace {

class FakePictures : public guide_file_url_abs {
 public:
  const char* file_url(const char* file, const char* folder) override {
    last_ = std::string("brz://H/") + folder + "/" + file;
    return last_.c_str();
  }

 private:
  std::string last_;
};

// A cell whose content is "row" and whose icon and check box can be hidden.
class TestCell : public td_content_abs {
 public:
  TestCell(guide_file_url_abs* module, const guide_row_record* row, bool hide_icon, bool hide_box)
      : td_content_abs(nullptr, module, row, "Gd_cell"), hide_icon_(hide_icon), hide_box_(hide_box) {}
  void write_cell_content(HTML_Sream*, OutputSream* out) override { out->write("row", kPlainText); }
  bool hide_level_icon() override { return hide_icon_; }
  bool hide_check() override { return hide_box_; }

 private:
  bool hide_icon_;
  bool hide_box_;
};

std::string written(td_content_abs* cell) {
  RecordingSink sink;
  cell->write(&sink);
  return sink.text();
}

const char kLeafIcon[] =
    "<IMG SRC=\"brz://H/pic/lev_none.png\" BORDER=\"0\" VSPACE=\"0\" HSPACE=\"0\" ALT=\"\" "
    "CLASS=\"Gd_Lvl_img\">";
const char kUnchecked[] =
    "<IMG SRC=\"brz://H/pic/chc_empt.png\" BORDER=\"0\" VSPACE=\"0\" HSPACE=\"0\" ALT=\"\" "
    "CLASS=\"Gd_chbox\">";

struct CellCase {
  const char* label;
  guide_row_record row;
  bool hide_icon;
  bool hide_box;
  std::string expected;
};

TEST(GuideTreeCellTest, StyleIconsAndClasses) {
  FakePictures pictures;
  guide_row_record top;
  top.icon_kind = kGuideIconLeaf;

  guide_row_record deep;
  deep.level = 3;
  deep.bottom_spacing = 1;
  deep.icon_kind = kGuideIconClosed;
  deep.icon_click = "tg(5)";
  deep.has_checkbox = 1;
  deep.checkbox_name = "c5";
  deep.checked = 1;

  guide_row_record pictured;
  pictured.level = 0;
  pictured.background = "tree_bg";
  pictured.top_spacing = 1;
  pictured.icon_kind = kGuideIconOpen;
  pictured.has_checkbox = 1;
  pictured.checkbox_name = "c6";

  guide_row_record unknown_icon;
  unknown_icon.level = 2;
  unknown_icon.background = "../x";
  unknown_icon.icon_kind = 9;

  const CellCase cases[] = {
      {"top level, no flags", top, false, false,
       std::string("<TD CLASS=\"Gd_cell\" STYLE=\"padding:0 0 4px 0;\">") + kLeafIcon + kUnchecked +
           "<DIV CLASS=\"Gd_YesLevYesChb\">row</DIV></TD>"},
      {"level 3 with bottom spacing, click script and checked box", deep, false, false,
       "<TD CLASS=\"Gd_cell\" STYLE=\"padding:0 0 16px 32px;\"><IMG SRC=\"brz://H/pic/lev_close.png\" "
       "BORDER=\"0\" VSPACE=\"0\" HSPACE=\"0\" ALT=\"\" CLASS=\"Gd_Lvl_img\" STYLE=\"cursor:pointer;\" "
       "onClick=\"tg(5)\"><INPUT TYPE=\"CHECKBOX\" NAME=\"c5\" VALUE=\"ok\" CLASS=\"Gd_chbox\" CHECKED>"
       "<DIV CLASS=\"Gd_YesLevYesChb\">row</DIV></TD>"},
      {"level 0 with a picture and top spacing, icon hidden", pictured, true, false,
       "<TD CLASS=\"Gd_cell\" STYLE=\"background:url(brz://H/pic/tree_bg.png) repeat-y left;"
       "padding:0 0 4px 0;\"><INPUT TYPE=\"CHECKBOX\" NAME=\"c6\" VALUE=\"ok\" CLASS=\"Gd_chbox\">"
       "<DIV CLASS=\"Gd_NOLevYesChb\">row</DIV></TD>"},
      {"unknown icon kind, refused picture name, box hidden", unknown_icon, false, true,
       "<TD CLASS=\"Gd_cell\" STYLE=\"padding:0 0 4px 16px;\"><IMG SRC=\"\" BORDER=\"0\" VSPACE=\"0\" "
       "HSPACE=\"0\" ALT=\"\" CLASS=\"Gd_Lvl_img\"><DIV CLASS=\"Gd_YesLevNOChb\">row</DIV></TD>"},
      {"both hidden", top, true, true,
       "<TD CLASS=\"Gd_cell\" STYLE=\"padding:0 0 4px 0;\"><DIV CLASS=\"Gd_NOLevNOChb\">row</DIV></TD>"},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.label);
    guide_row_record row = c.row;
    TestCell cell(&pictures, &row, c.hide_icon, c.hide_box);
    EXPECT_EQ(written(&cell), c.expected);
    EXPECT_EQ(written(&cell), c.expected) << "a second write adds no second style";
    EXPECT_EQ(cell.cell_count(), 1);
  }
}

}  // namespace
