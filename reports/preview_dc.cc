// The preview window's device context.
#include "reports/preview_dc.h"

namespace {

// Turns the window's pixels into millimetres for cairo_dc: 96 pixels at 96 dpi make 25.4 mm.
int32_t known_dpi(int32_t dpi) { return dpi > 0 ? dpi : 96; }

}  // namespace

preview_dc::preview_dc(cairo_t* cr, int32_t width, int32_t height, int32_t dpi)
    : cairo_dc(width * 25.4f / known_dpi(dpi), height * 25.4f / known_dpi(dpi), known_dpi(dpi)) {
  bind(cr);
}
