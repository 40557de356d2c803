// The page: millimetres to pixels with the preview's zoom and scroll, the font table and text
// blocks, on the recording device.
#include "reports/brz_print_page.h"

#include <gtest/gtest.h>

#include "reports/default_printer.h"
#include "reports/recording_dc.h"
#include "reports/tests/report_test_support.h"

namespace report_test {
namespace {

// The page is driven directly here, without a print run that would start a document. SetUp
// therefore records a document with one blank page itself, and the drawn items land on that page.
class PageTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // The finder has to be in place before read_default, which asks for the default device.
    set_print_device_finder(recording_finder);
    char device[kDeviceTextSize];
    ASSERT_TRUE(printer_.read_default(device));
    print_recording().push_back({"page", {recorded_page{}}, false});
  }
  default_printer printer_;
  recording_dc dc_{210, 297};
  brz_print_page_abs page_;
};

TEST_F(PageTest, ZoomFourFillsAWindowOfThePapersProportions) {
  // The window is the 210 x 297 mm paper doubled, so zoom 4 should come to 2 pixels a millimetre
  // on both axes, give or take a pixel over the whole sheet.
  brz_preview_window window{420, 594};
  ASSERT_TRUE(page_.start_page(&dc_, &printer_, &window, 4, 0, 0));
  EXPECT_NEAR(page_.pixels_per_mm_x() * 210, 420, 1);
  EXPECT_NEAR(page_.pixels_per_mm_y() * 297, 594, 1);
  ASSERT_TRUE(page_.start_page(&dc_, &printer_, &window, 0, 50, 10));
  // Zoom 0 gives 600 dots an inch, about 23.62 pixels a millimetre, whatever the window size. The
  // scroll is a percentage of the paper: 50 of 210 mm is 105 mm, about 2480 pixels.
  EXPECT_NEAR(page_.pixels_per_mm_x(), 600 / 25.4, 0.01);
  EXPECT_EQ(page_.scroll_x(), static_cast<int32_t>(210 * 0.01f * 50 * page_.pixels_per_mm_x()));
  EXPECT_EQ(page_.scroll_y(), static_cast<int32_t>(297 * 0.01f * 10 * page_.pixels_per_mm_y()));
}

TEST_F(PageTest, FontTableFindsEqualFontsAndFallsBackToEntryZeroWhenFull) {
  page_.start_page(&dc_, nullptr, nullptr, 0, 0, 0);
  EXPECT_EQ(page_.font_index(""), 0);
  int32_t arial = page_.font_index("-11,0,0,0,400,0,0,0,204,3,2,1,34,Arial");
  EXPECT_EQ(page_.font_index("-11,0,0,0,400,0,0,0,204,3,2,1,34,Arial"), arial);
  // Forty different heights are more than the table can take. The last index stops at the end of
  // the table, and a further new font gets entry 0 and a line in the log.
  for (int32_t i = 0; i < 40; ++i) page_.font_index(("-" + std::to_string(i + 1)).c_str());
  EXPECT_EQ(page_.last_font(), kFontTableSize - 1);
  EXPECT_EQ(page_.font_index("-99"), 0);
  EXPECT_NE(Log().find("font table is full"), std::string::npos);
}

TEST_F(PageTest, TextBlocksMeasureDrawAndRefuseWhenTheyDoNotFit) {
  page_.start_page(&dc_, nullptr, nullptr, 0, 0, 0);
  int32_t font = page_.font_index("-11,0,0,0,400,0,0,0,0,0,0,0,0,Arial Cyr");
  float height = 100;
  // An empty text counts as drawn and sets the height to 0.
  EXPECT_TRUE(page_.draw_text("", false, font, 10, 10, 50, &height, false, 0));
  EXPECT_EQ(height, 0);
  height = 100;
  ASSERT_TRUE(page_.draw_text("один\n\nтри", false, font, 10, 20, 50, &height, false, 5));
  // Three lines of 5 mm make 15. The empty middle line takes its height but records no item, so
  // the third line starts at 20 + 2 * 5 = 30.
  EXPECT_FLOAT_EQ(height, 15);
  // This is a reference to the live page, so the later size checks see what is drawn after this
  // point.
  const std::vector<recorded_item>& items = print_recording().back().pages[0].items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].content, "один");
  EXPECT_NEAR(items[0].x1, 10, 0.05);
  EXPECT_NEAR(items[0].y1, 20, 0.05);
  EXPECT_EQ(items[1].content, "три");
  EXPECT_NEAR(items[1].y1, 30, 0.05);
  height = 9;
  // Two lines need 10 mm and 9 are allowed. The block is refused as a whole, before its first line
  // is drawn.
  EXPECT_FALSE(page_.draw_text("один\nдва", false, font, 10, 50, 50, &height, false, 5));
  EXPECT_EQ(items.size(), 2u);
  page_.frame_mm(10, 10, 80, 30);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].kind, recorded_item::frame);
  // The frame takes a width and a height, not a second corner: 10 + 80 = 90 and 10 + 30 = 40.
  EXPECT_NEAR(items[2].x2, 90, 0.05);
  EXPECT_NEAR(items[2].y2, 40, 0.05);
}

}  // namespace
}  // namespace report_test
