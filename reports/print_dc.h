// print_dc: the device context the printing frame draws on, in device pixels like a printer's:
// a fixed resolution, the paper's physical size, documents of pages, one selected font, text
// extents, text runs in rectangles, one-pixel lines, filled rectangles and images. Its backends
// are a cairo/Pango context (PDF files, CUPS submissions, the preview) and the recording context
// of the tests. Texts are UTF-8.
#ifndef BRZ_REPORTS_PRINT_DC_H_
#define BRZ_REPORTS_PRINT_DC_H_

#include <cstdint>
#include <string>
#include <vector>

// The platform's logical-font record (60 bytes on disc): the font texts of the layouts.
struct brz_font_record {
  int32_t height = 0;  // points, negative as on the original platform
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 0;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strike_out = 0;
  uint8_t char_set = 0;
  uint8_t out_precision = 0;
  uint8_t clip_precision = 0;
  uint8_t quality = 0;
  uint8_t pitch_and_family = 0;
  char face[32] = {};
};

// An RGB colour.
struct brz_rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// A bitmap: the pixels of a PNG file.
class brz_bitmap;

// The resolution every printing device has, so that the truncations to whole pixels of the
// printing frame behave as on a printer.
inline constexpr int32_t kPrintDpi = 600;

class print_dc {
 public:
  virtual ~print_dc() = default;

  // Pixels across and down, and the drawable size in millimetres.
  virtual int32_t horz_res() const = 0;
  virtual int32_t vert_res() const = 0;
  virtual float horz_size_mm() const = 0;
  virtual float vert_size_mm() const = 0;
  // Logical pixels per inch, vertically (the font heights are converted with it).
  virtual int32_t logpixels_y() const = 0;

  // Documents and pages: false when the device refused. A document that is ended without success
  // leaves nothing behind.
  virtual bool start_doc(const char* name) = 0;
  virtual bool start_page() = 0;
  virtual bool end_page() = 0;
  virtual bool end_doc() = 0;

  // Selects a font whose cell height (ascent plus descent) is `cell_height` pixels.
  virtual void select_font(const brz_font_record& font, int32_t cell_height) = 0;
  // Width and height in pixels of `bytes` bytes of text in the selected font.
  virtual void text_extent(const char* text, int32_t bytes, int32_t* width, int32_t* height) = 0;
  // For each character of the text (UTF-8), the width in pixels of the text up to and with it, from
  // one shaping of the whole text; line feeds count as blanks.
  virtual void character_edges(const char* text, int32_t bytes, std::vector<double>* edges) = 0;
  // Draws the text's first line into the rectangle (clipped to it), top left aligned.
  virtual void draw_text(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text,
                         int32_t bytes, brz_rgb colour) = 0;
  // A black line one pixel wide.
  virtual void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  // The four sides of a rectangle (top, right, bottom, left).
  virtual void frame(int32_t left, int32_t top, int32_t right, int32_t bottom);
  virtual void fill_rect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                         brz_rgb colour) = 0;
  // Draws the top-left (source_width x source_height) pixels of the bitmap stretched to
  // (width x height) at (x, y).
  virtual void draw_bitmap(int32_t x, int32_t y, int32_t width, int32_t height,
                           const brz_bitmap& bitmap, int32_t source_width,
                           int32_t source_height) = 0;
};

// Millimetres to pixels at the print resolution.
inline int32_t print_pixels(float millimetres) {
  return static_cast<int32_t>(millimetres * kPrintDpi / 25.4f + 0.5f);
}

#endif  // BRZ_REPORTS_PRINT_DC_H_
