// recording_dc: the printing device of the tests. It measures texts as the PDF device does and
// logs every document, page, text run, line and frame, with positions in millimetres, into one
// process-wide record.
#ifndef BRZ_REPORTS_RECORDING_DC_H_
#define BRZ_REPORTS_RECORDING_DC_H_

#include <string>
#include <vector>

#include "reports/cairo_dc.h"

struct recorded_item {
  enum kind_t { text, line, frame } kind = text;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // mm: a text's rectangle, a line's ends, a frame's corners
  std::string content;                   // a text run's UTF-8
};

struct recorded_page {
  std::vector<recorded_item> items;
};

struct recorded_document {
  std::string name;
  std::vector<recorded_page> pages;
  bool ended = false;
};

// The record all recording devices write into.
std::vector<recorded_document>& print_recording();

class recording_dc : public cairo_dc {
 public:
  recording_dc(float width_mm, float height_mm) : cairo_dc(width_mm, height_mm, kPrintDpi) {}

  bool start_doc(const char* name) override;
  bool start_page() override;
  bool end_page() override;
  bool end_doc() override;
  void draw_text(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text,
                 int32_t bytes, brz_rgb colour) override;
  void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void frame(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void fill_rect(int32_t, int32_t, int32_t, int32_t, brz_rgb) override {}

 private:
  void add(recorded_item item);
  float mm(int32_t pixels) const { return pixels * 25.4f / kPrintDpi; }
  bool in_page_ = false;
};

#endif  // BRZ_REPORTS_RECORDING_DC_H_
