// brz_bitmap: the pixels of a PNG file, as the drawing functions and the set-up dialogs use them.
#ifndef BRZ_REPORTS_BRZ_BITMAP_H_
#define BRZ_REPORTS_BRZ_BITMAP_H_

#include <cstddef>
#include <cstdint>
#include <memory>

typedef struct _cairo_surface cairo_surface_t;

class brz_bitmap {
 public:
  ~brz_bitmap();
  brz_bitmap(const brz_bitmap&) = delete;
  brz_bitmap& operator=(const brz_bitmap&) = delete;

  // The picture of a PNG file; null (logged) when it cannot be read.
  static std::unique_ptr<brz_bitmap> load_png(const char* path);
  // The picture of the bytes of a PNG file; null (logged) when they are no PNG.
  static std::unique_ptr<brz_bitmap> read_png(const unsigned char* bytes, size_t size);
  // A blank picture of that size (at least 1 x 1).
  static std::unique_ptr<brz_bitmap> blank(int32_t width, int32_t height);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  cairo_surface_t* surface() const { return surface_; }

 private:
  explicit brz_bitmap(cairo_surface_t* surface);
  cairo_surface_t* surface_;
  int32_t width_;
  int32_t height_;
};

#endif  // BRZ_REPORTS_BRZ_BITMAP_H_
