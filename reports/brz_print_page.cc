// Binding a page, the font table and drawing text blocks, lines and frames.
#include "reports/brz_print_page.h"

#include <cstring>

#include "reports/brz_font_text.h"
#include "reports/default_printer.h"
#include "text/log_file.h"

// Draws text, lines and frames given in millimetres on a device context, for printing or for a
// zoomed and scrolled preview. start_page binds the context and works out the scale and scroll
// offset that x_pixels and y_pixels apply to every position; end_page unbinds it, after which the
// drawing calls do nothing. Fonts sit in a table and are passed by index, and draw_text breaks a
// text into lines, measures the block and draws it if it fits.
bool brz_print_page_abs::start_page(print_dc* dc, const default_printer* printer,
                                    const brz_preview_window* window, int32_t zoom,
                                    int32_t horizontal_scroll, int32_t vertical_scroll) {
  // Cleared first because the printing path returns early and a zero scroll sets no offset below.
  scroll_x_ = scroll_y_ = 0;
  // Puts the default font in the table if it is not there, so the table is not empty when
  // select_font falls back to entry 0.
  font_index("");
  dc_ = dc;
  // The cached heights are pixels of the previous context and zoom, so they must not carry over to
  // this page.
  for (int32_t& height : a_heights_) height = 0;
  horz_res_ = dc->horz_res();
  vert_res_ = dc->vert_res();
  paper_width_ = dc->horz_size_mm();
  paper_height_ = dc->vert_size_mm();
  logpixels_y_ = dc->logpixels_y();
  pixels_per_mm_x_ = horz_res_ / paper_width_;
  pixels_per_mm_y_ = vert_res_ / paper_height_;
  // Without a printer or window the device's own paper size and scale stand. A preview keeps the
  // device's pixels per millimetre but takes the paper size from the printer.
  if (printer == nullptr || window == nullptr) return true;
  paper_width_ = printer->paper_width();
  paper_height_ = printer->paper_height();
  float scale = 1.0f;
  switch (zoom) {
    case -2: scale = 2.0f; break;
    case -1: scale = 1.2f; break;
    case 1: scale = static_cast<float>(1 / 1.2); break;
    case 2: scale = static_cast<float>(1 / 1.4); break;
    case 3: scale = static_cast<float>(1.0 / 3); break;
    // Fits the whole paper by its tighter direction. With 210 x 297 mm paper and a window showing
    // 100 x 100 mm, the ratios are 2.1 and 2.97, so the scale is 1 / 2.97.
    case 4: {
      float across = paper_width_ / (window->client_width / pixels_per_mm_x_);
      float down = paper_height_ / (window->client_height / pixels_per_mm_y_);
      float larger = across > down ? across : down;
      if (larger > 0) scale = 1.0f / larger;
      break;
    }
    default: break;
  }
  pixels_per_mm_x_ *= scale;
  pixels_per_mm_y_ *= scale;
  logpixels_y_ = static_cast<int32_t>(logpixels_y_ * scale);
  // The scroll is a percentage of the paper: 50 on 210 mm at 4 pixels per mm shifts by about 420
  // pixels. It uses the zoomed scale, so it has to follow the scaling above.
  if (horizontal_scroll != 0) {
    scroll_x_ = static_cast<int32_t>(paper_width_ * 0.01f * horizontal_scroll * pixels_per_mm_x_);
  }
  if (vertical_scroll != 0) {
    scroll_y_ = static_cast<int32_t>(paper_height_ * 0.01f * vertical_scroll * pixels_per_mm_y_);
  }
  // Grey covers the window first, then the white sheet goes over it, shifted by the scroll.
  dc->fill_rect(0, 0, window->client_width, window->client_height, brz_rgb{192, 192, 192});
  dc->fill_rect(-scroll_x_, -scroll_y_,
                static_cast<int32_t>(paper_width_ * pixels_per_mm_x_ - scroll_x_),
                static_cast<int32_t>(paper_height_ * pixels_per_mm_y_ - scroll_y_),
                brz_rgb{255, 255, 255});
  return true;
}

void brz_print_page_abs::end_page() { dc_ = nullptr; }

int32_t brz_print_page_abs::register_font(const brz_font_record& font) {
  if (last_font_ + 1 >= kFontTableSize) {
    Brz_WriteToLogFile(("brz_print_page_abs: the font table is full; entry 0 stands for " +
                        BrzFontText::print(font)).c_str());
    return 0;
  }
  fonts_[++last_font_] = font;
  return last_font_;
}

int32_t brz_print_page_abs::font_index(const char* font_text) {
  brz_font_record font;
  BrzFontText::parse(font_text, &font);
  // Fonts are compared by their printed form, so an empty text and the written-out defaults get
  // the same index.
  std::string wanted = BrzFontText::print(font);
  for (int32_t i = 0; i <= last_font_; ++i) {
    if (BrzFontText::print(fonts_[i]) == wanted) return i;
  }
  return register_font(font);
}

int32_t brz_print_page_abs::x_pixels(float mm) const {
  return static_cast<int32_t>(mm * pixels_per_mm_x_ - scroll_x_);
}

int32_t brz_print_page_abs::y_pixels(float mm) const {
  return static_cast<int32_t>(mm * pixels_per_mm_y_ - scroll_y_);
}

void brz_print_page_abs::select_font(int32_t index) {
  if (index < 0 || index > last_font_) index = 0;
  dc_->select_font(fonts_[index], font_cell_pixels(fonts_[index].height, logpixels_y_));
}

bool brz_print_page_abs::may_draw(float, float) { return true; }

bool brz_print_page_abs::draw_text(const char* text, bool measure_only, int32_t font, float x,
                                   float y, float width, float* height, bool allow_overflow,
                                   float line_height) {
  if (dc_ == nullptr || !may_draw(x, y)) return false;
  select_font(font);
  if (line_height <= 0) {
    int32_t index = font >= 0 && font <= last_font_ ? font : 0;
    // The height of "A" is measured once per font and page, with the font already selected. The
    // index falls back to 0 just as in select_font, so the cache entry matches the font in use.
    if (a_heights_[index] == 0) {
      int32_t a_width = 0;
      dc_->text_extent("A", 1, &a_width, &a_heights_[index]);
    }
    line_height = a_heights_[index] / pixels_per_mm_y_;
  }
  int32_t left = x_pixels(x);
  int32_t top = y_pixels(y);
  int32_t width_pixels = static_cast<int32_t>(width * pixels_per_mm_x_);
  int32_t count = 0;
  int32_t last = brz_break_lines(dc_, text, static_cast<int32_t>(std::strlen(text)), width_pixels,
                                 lines_, kLineTableSize, &count);
  float block = count * line_height;
  // On entry *height is the room available, on success the height used. Three lines of 4 mm need
  // 12, so with 10 available and no overflow allowed nothing is drawn and *height stays 10.
  if (block > *height && !allow_overflow) return false;
  int32_t step = static_cast<int32_t>(line_height * pixels_per_mm_y_);
  if (!measure_only) {
    for (int32_t i = 0; i <= last; ++i) {
      dc_->draw_text(left, top, left + width_pixels, top + step, lines_[i].text, lines_[i].bytes,
                     brz_rgb{});
      top += step;
    }
  }
  *height = block;
  return true;
}

void brz_print_page_abs::line_mm(float x1, float y1, float x2, float y2) {
  if (dc_ != nullptr) dc_->line(x_pixels(x1), y_pixels(y1), x_pixels(x2), y_pixels(y2));
}

void brz_print_page_abs::frame_mm(float x, float y, float width, float height) {
  // The far corner is converted as a position, not as a size, so it rounds like a line_mm end at
  // the same place.
  if (dc_ != nullptr) dc_->frame(x_pixels(x), y_pixels(y), x_pixels(x + width), y_pixels(y + height));
}
