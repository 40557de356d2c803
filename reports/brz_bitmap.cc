// Loading PNG files into bitmaps through cairo.
#include "reports/brz_bitmap.h"

#include <cairo.h>

#include <cstring>
#include <string>

#include "text/log_file.h"

// Wraps a cairo image surface that comes from a PNG file, from PNG bytes in memory or from a blank
// canvas. Each factory ends in this constructor, which takes over the surface and reads its size
// once; the destructor releases it. The two PNG readers check the surface's status first, so a
// failed read ends as a logged null.
brz_bitmap::brz_bitmap(cairo_surface_t* surface)
    : surface_(surface),
      width_(cairo_image_surface_get_width(surface)),
      height_(cairo_image_surface_get_height(surface)) {}

brz_bitmap::~brz_bitmap() { cairo_surface_destroy(surface_); }

std::unique_ptr<brz_bitmap> brz_bitmap::load_png(const char* path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path);
  // Cairo reports failure through the surface's status, not a null pointer, and even a failed
  // surface has to be destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    Brz_WriteToLogFile((std::string("brz_bitmap: cannot read the picture ") + path).c_str());
    return nullptr;
  }
  return std::unique_ptr<brz_bitmap>(new brz_bitmap(surface));
}

std::unique_ptr<brz_bitmap> brz_bitmap::read_png(const unsigned char* bytes, size_t size) {
  struct reading {
    const unsigned char* at;
    size_t left;
  } source{bytes, size};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* from = static_cast<reading*>(closure);
        // Cairo needs exactly the length it asks for, so a request beyond the remaining bytes ends
        // the read as an error.
        if (length > from->left) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, from->at, length);
        from->at += length;
        from->left -= length;
        return CAIRO_STATUS_SUCCESS;
      },
      &source);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    Brz_WriteToLogFile("brz_bitmap: the picture's bytes are no PNG");
    return nullptr;
  }
  return std::unique_ptr<brz_bitmap>(new brz_bitmap(surface));
}

std::unique_ptr<brz_bitmap> brz_bitmap::blank(int32_t width, int32_t height) {
  // A width of 0 with a height of -5 gives a 1 x 1 picture.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width < 1 ? 1 : width,
                                                        height < 1 ? 1 : height);
  return std::unique_ptr<brz_bitmap>(new brz_bitmap(surface));
}
