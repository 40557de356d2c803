// The font dialog of the layout dialogs: only face, size, weight and italic change.
#include "reports/report_font_dialog.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class picking_chooser : public report_font_chooser_abs {
 public:
  bool choose(WindowHandle, brz_font_record* font) override {
    asked = *font;
    if (!answer) return false;
    // A chooser fills a whole record; the other numbers must not reach the font text.
    brz_font_record picked;
    picked.height = -14;
    picked.weight = 400;
    picked.italic = 1;
    picked.char_set = 0;
    picked.quality = 9;
    std::strcpy(picked.face, "DejaVu Sans");
    *font = picked;
    return true;
  }
  bool answer = true;
  brz_font_record asked;
};

TEST(ReportFontDialogTest, OnlyFaceSizeWeightAndItalicChange) {
  picking_chooser chooser;
  report_font_chooser_abs* before = SetReportFontChooser(&chooser);
  std::string out;
  ASSERT_TRUE(ReportFontDialog(nullptr, "-11,0,0,0,700,0,0,0,204,3,2,1,34,Arial", &out));
  EXPECT_EQ(out, "-14,0,0,0,400,1,0,0,204,3,2,1,34,DejaVu Sans");
  EXPECT_STREQ(chooser.asked.face, "Arial");
  EXPECT_EQ(chooser.asked.height, -11);
  chooser.answer = false;
  out = "kept";
  EXPECT_FALSE(ReportFontDialog(nullptr, "-11,0,0,0,700,0,0,0,204,3,2,1,34,Arial", &out));
  EXPECT_EQ(out, "kept");
  SetReportFontChooser(nullptr);
  EXPECT_FALSE(ReportFontDialog(nullptr, "", &out));
  SetReportFontChooser(before);
}

}  // namespace
