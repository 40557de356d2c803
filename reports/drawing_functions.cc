// Bitmaps and shell texts on a device context.
#include "reports/drawing_functions.h"

#include <cstring>

#include "reports/line_breaker.h"

// Works out sizes for bitmaps and word-wrapped texts and passes both to a print_dc. The bitmap
// overloads all end in its draw_bitmap and differ in how they find the target size: given, the
// bitmap's own, a whole factor or the best fit in a box. The shell text functions break lines at
// the same width and step by the same height, that of "A". None of them selects a font, so the
// caller must have the right one in the context before measuring or drawing.
int32_t Brz_GetNearestBmpSize(int32_t width, int32_t height, int32_t box_width, int32_t box_height,
                              int32_t* out_width, int32_t* out_height) {
  // A box side of 0 counts as a ratio of 1, which avoids dividing by zero.
  float across = box_width != 0 ? static_cast<float>(width) / box_width : 1.0f;
  float down = box_height != 0 ? static_cast<float>(height) / box_height : 1.0f;
  // The larger ratio makes both sides fit: 400 x 200 in a 100 x 100 box gives 4 and 2, so the
  // result is 100 x 50. A 50 x 20 picture gives 0.5 and 0.2 and grows to 100 x 40.
  float factor = across > down ? across : down;
  if (factor <= 0) factor = 1.0f;
  *out_width = static_cast<int32_t>(width / static_cast<double>(factor));
  *out_height = static_cast<int32_t>(height / static_cast<double>(factor));
  return *out_height;
}

void Brz_GetBmpDim(const brz_bitmap& bitmap, int32_t* width, int32_t* height) {
  *width = bitmap.width();
  *height = bitmap.height();
}

void Brz_DrawBitmap(print_dc* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                    const brz_bitmap& bitmap) {
  dc->draw_bitmap(x, y, width, height, bitmap, width, height);
}

void Brz_DrawBitmap(print_dc* dc, int32_t x, int32_t y, const brz_bitmap& bitmap) {
  Brz_DrawBitmap(dc, x, y, bitmap.width(), bitmap.height(), bitmap);
}

void Brz_DrawBitmap(print_dc* dc, int32_t x, int32_t y, const brz_bitmap& bitmap, int32_t factor) {
  if (factor == 0) factor = 1;
  int32_t width = bitmap.width();
  int32_t height = bitmap.height();
  if (factor > 1) {
    width *= factor;
    height *= factor;
  } else if (factor < -1) {
    // The division drops the remainder: a factor of -3 turns 100 pixels into 33.
    width /= -factor;
    height /= -factor;
  }
  dc->draw_bitmap(x, y, width, height, bitmap, bitmap.width(), bitmap.height());
}

// The box comes as pointers because two plain integers would give this overload the same signature
// as the one that crops.
void Brz_DrawBitmap(print_dc* dc, int32_t x, int32_t y, const int32_t* box_width,
                    const int32_t* box_height, const brz_bitmap& bitmap) {
  if (bitmap.width() == *box_width && bitmap.height() == *box_height) {
    Brz_DrawBitmap(dc, x, y, bitmap);
    return;
  }
  int32_t width = 0, height = 0;
  Brz_GetNearestBmpSize(bitmap.width(), bitmap.height(), *box_width, *box_height, &width, &height);
  dc->draw_bitmap(x, y, width, height, bitmap, bitmap.width(), bitmap.height());
}

int32_t Brz_GetTextWidth(print_dc* dc, const char* text, int32_t count, int32_t* height) {
  int32_t width = 0, measured_height = 0;
  if (dc != nullptr && text != nullptr && count > 0) {
    dc->text_extent(text, count, &width, &measured_height);
  }
  if (height != nullptr) *height = measured_height;
  return width;
}

namespace {

int32_t height_of_a(print_dc* dc) {
  int32_t width = 0, height = 0;
  dc->text_extent("A", 1, &width, &height);
  return height;
}

}  // namespace

int32_t BzrShell_GetTextRectHgt(print_dc* dc, const char* text, int32_t width) {
  if (width <= 1 || text == nullptr || text[0] == 0) return 0;
  brz_text_line lines[kLineTableSize];
  int32_t last = brz_break_lines(dc, text, static_cast<int32_t>(std::strlen(text)), width - 1,
                                 lines, kLineTableSize, nullptr);
  // last is the index of the last line, hence the + 1: three lines of 16 pixels give 48.
  return (last + 1) * height_of_a(dc);
}

void Brz_DrawShellText(print_dc* dc, int32_t x, int32_t y, int32_t width, int32_t,
                       const char* text, bool grey, int32_t flags) {
  if (width <= 1 || text == nullptr || text[0] == 0) return;
  brz_text_line lines[kLineTableSize];
  int32_t last = brz_break_lines(dc, text, static_cast<int32_t>(std::strlen(text)), width - 1,
                                 lines, kLineTableSize, nullptr);
  int32_t step = height_of_a(dc);
  brz_rgb colour = grey ? brz_rgb{192, 192, 192} : brz_rgb{255, 255, 255};
  for (int32_t i = 0; i <= last; ++i) {
    int32_t line_width = Brz_GetTextWidth(dc, lines[i].text, lines[i].bytes, nullptr);
    int32_t left = x;
    int32_t below = 0;
    if (flags == 2) {
      // With x 10, width 100 and a line of 40 pixels, right alignment starts at 70 and centring at
      // 40.
      left = x + width - line_width;
    } else if (flags == 1) {
      left = x + (width - line_width) / 2;
      below = 10;
    }
    dc->draw_text(left, y - 1, left + line_width + 1, y + step, lines[i].text, lines[i].bytes,
                  colour);
    y += step + below;
  }
}
