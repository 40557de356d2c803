// preview_dc: the device context of a preview window: the window's cairo context, whose user
// space is in window pixels, at the screen's resolution. It has no documents; the shell makes one
// for each redraw of the preview control.
#ifndef BRZ_REPORTS_PREVIEW_DC_H_
#define BRZ_REPORTS_PREVIEW_DC_H_

#include "reports/cairo_dc.h"

class preview_dc : public cairo_dc {
 public:
  // Over the window's context (not owned) of width x height pixels at `dpi` (96 when unknown).
  preview_dc(cairo_t* cr, int32_t width, int32_t height, int32_t dpi);

  bool start_doc(const char*) override { return false; }
  bool start_page() override { return false; }
  bool end_page() override { return false; }
  bool end_doc() override { return false; }
};

#endif  // BRZ_REPORTS_PREVIEW_DC_H_
