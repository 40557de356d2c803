// The grid and the flow of items on a page.
#include "reports/sticker_print.h"

// Places records on a page by moving a shared origin, then having lay_out_item draw relative to
// it. lay_out_page picks the flow or the grid; item_text and item_frame add the origin, so items
// use local coordinates.
bool sticker_print_abs::item_text(const char* text, bool measure_only, int32_t font, float x,
                                  float y, float width, float* height, bool allow_overflow,
                                  float line_height) {
  return draw_text(text, measure_only, font, origin_x_ + x, origin_y_ + y, width, height,
                   allow_overflow, line_height);
}

void sticker_print_abs::item_frame(float x, float y, float width, float height) {
  frame_mm(origin_x_ + x, origin_y_ + y, width, height);
}

void sticker_print_abs::reset_flow() {
  origin_y_ = top_margin();
  remaining_ = paper_height() - origin_y_;
}

void sticker_print_abs::lay_out_flow(bool* done) {
  origin_x_ = left_margin();
  reset_flow();
  float used = 0;
  // Each pass moves the origin down by the height just used, so origin plus remaining height stays
  // constant.
  while (lay_out_item(dc(), &used, remaining_)) {
    origin_y_ += used;
    remaining_ -= used;
  }
  *done = true;
}

void sticker_print_abs::lay_out_page(bool* done) {
  *done = false;
  if (is_flowing()) {
    lay_out_flow(done);
    return;
  }
  int32_t row_count = rows();
  int32_t column_count = columns();
  float width = item_width();
  float height = item_height();
  float across = column_step();
  float down = row_step();
  for (int32_t r = 1; r <= row_count; ++r) {
    for (int32_t c = 1; c <= column_count; ++c) {
      origin_x_ = left_margin() + (c - 1) * across;
      // Computed from the index, not accumulated: margin 10 and step 32 put row 3 at 74.
      origin_y_ = top_margin() + (r - 1) * down;
      float used = 0;
      if (!lay_out_item(dc(), &used, height)) {
        *done = true;
        return;
      }
      // Reached only after a record was laid out, so unused cells get no border.
      if (has_border()) item_frame(0, 0, width, height);
    }
  }
}
