// The exported drawing functions: fitting bitmaps into boxes, the bitmap factors and shell texts.
#include "reports/drawing_functions.h"

#include <gtest/gtest.h>

#include "reports/recording_dc.h"

namespace {

TEST(DrawingFunctionsTest, NearestBitmapSizeKeepsTheFactorAsAFloat) {
  struct {
    // 200 x 100 shrinks by 4 to 50 x 25, and 100 x 400 by 8 to 12.5 x 50, cut to 12. The small
    // bitmap is enlarged to 49, not 50: 10 / 50 held as a float lies just above 0.2, so the
    // quotient falls just short of 50 and is cut.
    int32_t width, height, box_width, box_height, out_width, out_height;
  } cases[] = {{200, 100, 50, 50, 50, 25}, {10, 10, 50, 50, 49, 49}, {100, 400, 50, 50, 12, 50}};
  for (const auto& c : cases) {
    int32_t width = 0, height = 0;
    EXPECT_EQ(Brz_GetNearestBmpSize(c.width, c.height, c.box_width, c.box_height, &width, &height),
              c.out_height);
    EXPECT_EQ(width, c.out_width) << c.width << "x" << c.height;
    EXPECT_EQ(height, c.out_height) << c.width << "x" << c.height;
  }
}

TEST(DrawingFunctionsTest, BitmapDimensionsAndShellTextHeights) {
  std::unique_ptr<brz_bitmap> bitmap = brz_bitmap::blank(30, 20);
  int32_t width = 0, height = 0;
  Brz_GetBmpDim(*bitmap, &width, &height);
  EXPECT_EQ(width, 30);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(brz_bitmap::load_png("/nonexistent/picture.png"), nullptr);

  recording_dc dc(210, 297);
  brz_font_record font;
  font.weight = 400;
  dc.select_font(font, 40);
  // A box one pixel wide and an empty text both give the height 0.
  EXPECT_EQ(BzrShell_GetTextRectHgt(&dc, "text", 1), 0);
  EXPECT_EQ(BzrShell_GetTextRectHgt(&dc, "", 500), 0);
  int32_t a_height = 0;
  Brz_GetTextWidth(&dc, "A", 1, &a_height);
  // At 5000 pixels nothing has to wrap, so the line break alone makes two lines, each as high as
  // an A.
  EXPECT_EQ(BzrShell_GetTextRectHgt(&dc, "one\ntwo", 5000), 2 * a_height);
  // Without a device the height is set to 0 too, not left at the value measured above.
  EXPECT_EQ(Brz_GetTextWidth(nullptr, "A", 1, &a_height), 0);
  EXPECT_EQ(a_height, 0);
}

}  // namespace
