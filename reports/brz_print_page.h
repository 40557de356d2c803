// brz_print_page_abs: one page being laid out in millimetres on a device context (a printer's or
// a preview window's): millimetres to pixels with the preview's zoom and scroll, a table of 32
// fonts given as font texts, word-wrapped text blocks, lines and frames.
#ifndef BRZ_REPORTS_BRZ_PRINT_PAGE_H_
#define BRZ_REPORTS_BRZ_PRINT_PAGE_H_

#include <cstdint>

#include "reports/line_breaker.h"
#include "reports/print_dc.h"

class default_printer;

// The preview window a page is drawn into: the size of its client area in pixels.
struct brz_preview_window {
  int32_t client_width = 0;
  int32_t client_height = 0;
};

// Fonts a page's table holds.
inline constexpr int32_t kFontTableSize = 32;

class brz_print_page_abs {
 public:
  brz_print_page_abs() = default;
  brz_print_page_abs(const brz_print_page_abs&) = delete;
  brz_print_page_abs& operator=(const brz_print_page_abs&) = delete;

  // Binds the page to the context. Printing: printer and window null. Preview: the paper of the
  // printer record, the zoom (-2 by 2, -1 by 1.2, 1 by 1/1.2, 2 by 1/1.4, 3 by 1/3, 4 the whole
  // paper, else unscaled) and the scroll positions in percent; the client area is filled silver,
  // the paper white. Gives true.
  bool start_page(print_dc* dc, const default_printer* printer, const brz_preview_window* window,
                  int32_t zoom, int32_t horizontal_scroll, int32_t vertical_scroll);
  // Releases the context.
  void end_page();

  // The index of the font of the text in the table, appended when new; entry 0 (logged) when the
  // table is full.
  int32_t font_index(const char* font_text);
  // Draws (or with measure_only only measures) the UTF-8 text word-wrapped in `width` mm at (x, y)
  // with the font of the index; line_height 0 takes the font's own. *height in: the room; out: the
  // block's height. False, nothing drawn, when the block is taller than the room and overflow is
  // not allowed.
  bool draw_text(const char* text, bool measure_only, int32_t font, float x, float y, float width,
                 float* height, bool allow_overflow, float line_height);
  // A line and a rectangle's four sides, in millimetres.
  void line_mm(float x1, float y1, float x2, float y2);
  void frame_mm(float x, float y, float width, float height);
  // Asked before a block is drawn; true here.
  virtual bool may_draw(float x, float y);

  float paper_width() const { return paper_width_; }
  float paper_height() const { return paper_height_; }
  float pixels_per_mm_x() const { return pixels_per_mm_x_; }
  float pixels_per_mm_y() const { return pixels_per_mm_y_; }
  int32_t logpixels_y() const { return logpixels_y_; }
  int32_t scroll_x() const { return scroll_x_; }
  int32_t scroll_y() const { return scroll_y_; }
  print_dc* dc() const { return dc_; }
  int32_t last_font() const { return last_font_; }
  const brz_font_record& font(int32_t index) const { return fonts_[index]; }

  virtual ~brz_print_page_abs() = default;

 protected:
  // Millimetres to pixels with the scroll offset, truncated toward zero.
  int32_t x_pixels(float mm) const;
  int32_t y_pixels(float mm) const;
  void select_font(int32_t index);

 private:
  int32_t register_font(const brz_font_record& font);

  brz_text_line lines_[kLineTableSize];
  float pixels_per_mm_x_ = 1;
  float pixels_per_mm_y_ = 1;
  int32_t horz_res_ = 0;
  int32_t vert_res_ = 0;
  float paper_width_ = 0;
  float paper_height_ = 0;
  int32_t logpixels_y_ = 0;
  print_dc* dc_ = nullptr;
  int32_t scroll_x_ = 0;
  int32_t scroll_y_ = 0;
  brz_font_record fonts_[kFontTableSize];
  int32_t last_font_ = -1;
  // The height of "A" in pixels of each font on the bound context, 0 until measured.
  int32_t a_heights_[kFontTableSize] = {};
};

#endif  // BRZ_REPORTS_BRZ_PRINT_PAGE_H_
