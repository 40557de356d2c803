// cairo_dc: a print_dc that draws with cairo and Pango in pixels of a fixed resolution. The
// fonts are found through fontconfig (the " Cyr" of the original platform's face names dropped)
// and sized so that ascent plus descent is the asked cell height. Subclasses give the surface:
// PDF documents (print_pdf_dc), the preview's window context, the recording of the tests.
#ifndef BRZ_REPORTS_CAIRO_DC_H_
#define BRZ_REPORTS_CAIRO_DC_H_

#include <map>
#include <string>
#include <tuple>

#include "reports/print_dc.h"

typedef struct _cairo cairo_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

class cairo_dc : public print_dc {
 public:
  // A drawable of width x height millimetres at `dpi` pixels per inch.
  cairo_dc(float width_mm, float height_mm, int32_t dpi);
  ~cairo_dc() override;
  cairo_dc(const cairo_dc&) = delete;
  cairo_dc& operator=(const cairo_dc&) = delete;

  int32_t horz_res() const override { return horz_res_; }
  int32_t vert_res() const override { return vert_res_; }
  float horz_size_mm() const override { return width_mm_; }
  float vert_size_mm() const override { return height_mm_; }
  int32_t logpixels_y() const override { return dpi_; }

  void select_font(const brz_font_record& font, int32_t cell_height) override;
  void text_extent(const char* text, int32_t bytes, int32_t* width, int32_t* height) override;
  void character_edges(const char* text, int32_t bytes, std::vector<double>* edges) override;
  void draw_text(int32_t left, int32_t top, int32_t right, int32_t bottom, const char* text,
                 int32_t bytes, brz_rgb colour) override;
  void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void fill_rect(int32_t left, int32_t top, int32_t right, int32_t bottom, brz_rgb colour) override;
  void draw_bitmap(int32_t x, int32_t y, int32_t width, int32_t height, const brz_bitmap& bitmap,
                   int32_t source_width, int32_t source_height) override;

  // The face that fontconfig is asked for: the name without a trailing " Cyr".
  static std::string pango_face(const char* face);

 protected:
  // Binds the drawing to a cairo context whose user space is already in pixels (null: measuring
  // only). The context stays the caller's.
  void bind(cairo_t* cr);
  cairo_t* cr() const { return cr_; }
  // Called before anything is drawn.
  virtual void on_draw() {}

 private:
  // Pixel size of 1 unit of font size of the face (ascent plus descent), measured once a face.
  double cell_ratio(const std::string& face, int32_t weight, bool italic);
  void set_layout_text(const char* text, int32_t bytes);

  float width_mm_;
  float height_mm_;
  int32_t dpi_;
  int32_t horz_res_;
  int32_t vert_res_;
  cairo_t* cr_ = nullptr;
  PangoContext* context_ = nullptr;
  // Untransformed, for the metrics of faces (a transformed context gives them in device space).
  PangoContext* metrics_context_ = nullptr;
  PangoLayout* layout_ = nullptr;
  std::map<std::tuple<std::string, int32_t, bool>, double> ratios_;
  // The font selected last, so that selecting it again changes nothing.
  std::string selected_;
  // The text the layout holds, so that a line shaped for breaking is not shaped again to draw.
  std::string layout_text_;
};

#endif  // BRZ_REPORTS_CAIRO_DC_H_
