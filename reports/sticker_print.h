// sticker_print_abs: a page of items, laid out as a grid (labels, envelopes, address sheets: rows
// and columns at fixed steps from the margins) or as a flow down the page (forms), one record an
// item. The report kinds give the geometry and lay out their items.
#ifndef BRZ_REPORTS_STICKER_PRINT_H_
#define BRZ_REPORTS_STICKER_PRINT_H_

#include "reports/brz_print_page.h"

class sticker_print_abs : public brz_print_page_abs {
 public:
  virtual void next_page() = 0;
  virtual float left_margin() = 0;
  virtual float top_margin() = 0;
  virtual int32_t columns() = 0;
  virtual int32_t rows() = 0;
  virtual float item_width() = 0;
  virtual float item_height() = 0;
  virtual bool is_flowing() { return false; }
  virtual float column_step() = 0;
  virtual float row_step() = 0;
  virtual bool has_border() = 0;
  // Lays out one record at the current origin within `available` mm; *used gets its height.
  // False when no record is left.
  virtual bool lay_out_item(print_dc* dc, float* used, float available) = 0;

  // Text and frame relative to the current item origin.
  bool item_text(const char* text, bool measure_only, int32_t font, float x, float y, float width,
                 float* height, bool allow_overflow, float line_height);
  void item_frame(float x, float y, float width, float height);

  // Origin y at the top margin, the rest of the paper below it as the remaining height.
  void reset_flow();
  // Items one below the other from the left margin while records last; sets *done.
  void lay_out_flow(bool* done);
  // One page; *done set when the records ran out.
  void lay_out_page(bool* done);

  float origin_x() const { return origin_x_; }
  float origin_y() const { return origin_y_; }

 protected:
  float origin_x_ = 0;
  float origin_y_ = 0;
  float remaining_ = 0;
};

#endif  // BRZ_REPORTS_STICKER_PRINT_H_
