// The set-up dialogs' pictures: drawn with cairo, or read from the PNG bytes built in.
#include "reports/setup_pictures.h"

#include <cairo.h>
#include <cctype>
#include <string>

namespace {

struct stored_picture {
  const char* name;
  const unsigned char* bytes;
  size_t size;
};
#include "setup_pictures.inc"

// A white card with a red border and a red cross: the layout cannot be drawn.
std::unique_ptr<brz_bitmap> error_picture() {
  std::unique_ptr<brz_bitmap> picture = brz_bitmap::blank(96, 64);
  cairo_t* cr = cairo_create(picture->surface());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.8, 0, 0);
  cairo_set_line_width(cr, 3);
  cairo_rectangle(cr, 1.5, 1.5, 93, 61);
  cairo_stroke(cr);
  cairo_move_to(cr, 32, 16);
  cairo_line_to(cr, 64, 48);
  cairo_move_to(cr, 64, 16);
  cairo_line_to(cr, 32, 48);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_flush(picture->surface());
  return picture;
}

}  // namespace

std::unique_ptr<brz_bitmap> setup_picture(const char* name) {
  std::string lower;
  for (const char* c = name; c != nullptr && *c != 0; ++c) {
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  }
  if (lower == "errdata") return error_picture();
  for (const stored_picture& picture : kStoredPictures) {
    if (lower == picture.name) return brz_bitmap::read_png(picture.bytes, picture.size);
  }
  return nullptr;
}
