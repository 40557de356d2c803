// The cairo and Pango drawing of cairo_dc.
#include "reports/cairo_dc.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>

#include "reports/brz_bitmap.h"

namespace {

// The font size at which a face's ascent and descent are measured.
constexpr double kReferenceSize = 1000.0;

// Colour channels run from 0 to 255 and cairo wants 0 to 1; dividing by 255.0 keeps the division
// in floating point, so 255 gives 1.0 and 51 gives 0.2.
void set_colour(cairo_t* cr, brz_rgb colour) {
  cairo_set_source_rgb(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0);
}

}  // namespace

// Fixes the pixel size of the drawable and makes the Pango objects, with no cairo context bound
// yet: text can be measured at once, while the drawing methods return early until bind gives a
// context. Adding 0.5 before the cast rounds to the nearest pixel: 210 mm at 600 dpi is 4960.63,
// so 4961.
cairo_dc::cairo_dc(float width_mm, float height_mm, int32_t dpi)
    : width_mm_(width_mm),
      height_mm_(height_mm),
      dpi_(dpi),
      horz_res_(static_cast<int32_t>(width_mm * dpi / 25.4f + 0.5f)),
      vert_res_(static_cast<int32_t>(height_mm * dpi / 25.4f + 0.5f)) {
  context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
  cairo_font_options_t* options = cairo_font_options_create();
  // With hinted metrics off, glyph advances are not rounded to whole pixels, so text keeps its
  // proportions at different resolutions.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context_, options);
  cairo_font_options_destroy(options);
  metrics_context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
  // The same font options as the layout's context, so that a ratio measured here holds for the
  // text laid out there.
  pango_cairo_context_set_font_options(metrics_context_,
                                       pango_cairo_context_get_font_options(context_));
  layout_ = pango_layout_new(context_);
  // Keeps line breaks inside a text from starting a new paragraph; each text handed over is laid
  // out as one line.
  pango_layout_set_single_paragraph_mode(layout_, TRUE);
}

cairo_dc::~cairo_dc() {
  g_object_unref(layout_);
  g_object_unref(context_);
  g_object_unref(metrics_context_);
}

// The suffix is cut only when something stands before it: "Arial Cyr" gives "Arial", while " Cyr"
// alone stays whole. A null or empty face becomes "Sans".
std::string cairo_dc::pango_face(const char* face) {
  std::string name = face != nullptr ? face : "";
  if (name.size() > 4 && name.compare(name.size() - 4, 4, " Cyr") == 0) name.resize(name.size() - 4);
  return name.empty() ? "Sans" : name;
}

void cairo_dc::bind(cairo_t* cr) {
  cr_ = cr;
  if (cr_ != nullptr) {
    // Pango returns a pointer that belongs to context_, so a copy is taken before the update and
    // set again after it. This keeps the constructor's hinting choice whatever surface is bound.
    cairo_font_options_t* options = cairo_font_options_copy(
        pango_cairo_context_get_font_options(context_));
    pango_cairo_update_context(cr_, context_);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    // The layout caches its shaped lines; without this call it would go on using those made for
    // the earlier transformation and resolution.
    pango_layout_context_changed(layout_);
  }
}

// Measures ascent plus descent at the reference size and divides by that size: a cell of 1250 at
// size 1000 gives 1.25. The size is not part of the cache key, because the ratio is taken to hold
// at each size. A face without usable metrics gets 1.0, so the result is positive and select_font
// can divide by it.
double cairo_dc::cell_ratio(const std::string& face, int32_t weight, bool italic) {
  auto key = std::make_tuple(face, weight, italic);
  auto found = ratios_.find(key);
  if (found != ratios_.end()) return found->second;
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, face.c_str());
  pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(description, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // An absolute size is in device units, so no points-to-pixels conversion by the font map's
  // resolution enters the ratio.
  pango_font_description_set_absolute_size(description, kReferenceSize * PANGO_SCALE);
  PangoFontMetrics* metrics = pango_context_get_metrics(metrics_context_, description, nullptr);
  double cell = static_cast<double>(pango_font_metrics_get_ascent(metrics) +
                                    pango_font_metrics_get_descent(metrics)) /
                PANGO_SCALE;
  pango_font_metrics_unref(metrics);
  pango_font_description_free(description);
  double ratio = cell > 0 ? cell / kReferenceSize : 1.0;
  ratios_[key] = ratio;
  return ratio;
}

// Sizes the font so that its cell, not its em square, has the asked height: a cell of 40 with
// ratio 1.25 gives size 32. The bytes of the record and the height together identify the
// selection, so any differing byte selects afresh. A weight of 0 or less becomes 400, one above
// 1000 becomes 1000, and a height below 1 counts as 1.
void cairo_dc::select_font(const brz_font_record& font, int32_t cell_height) {
  std::string selected(reinterpret_cast<const char*>(&font), sizeof(font));
  selected.append(reinterpret_cast<const char*>(&cell_height), sizeof(cell_height));
  if (selected == selected_) return;
  selected_ = selected;
  std::string face = pango_face(font.face);
  int32_t weight = font.weight <= 0 ? 400 : (font.weight > 1000 ? 1000 : font.weight);
  bool italic = font.italic != 0;
  double size = (cell_height > 0 ? cell_height : 1) / cell_ratio(face, weight, italic);
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, face.c_str());
  pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
  pango_font_description_set_style(description, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
  pango_layout_set_font_description(layout_, description);
  pango_font_description_free(description);
  // Set even when it is empty, since it replaces the list of the font before; otherwise an old
  // underline or strikethrough would stay on.
  PangoAttrList* attributes = pango_attr_list_new();
  if (font.underline != 0) pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (font.strike_out != 0) pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
  pango_layout_set_attributes(layout_, attributes);
  pango_attr_list_unref(attributes);
}

// The layout's text must change only through this method, or layout_text_ would no longer match it
// and a needed update would be skipped. A font change needs no reset here: the layout keeps its
// text and shapes it anew.
void cairo_dc::set_layout_text(const char* text, int32_t bytes) {
  if (layout_text_.size() == static_cast<size_t>(bytes) &&
      layout_text_.compare(0, bytes, text, bytes) == 0) {
    return;
  }
  layout_text_.assign(text, bytes);
  pango_layout_set_text(layout_, text, bytes);
}

// Uses the logical rectangle rather than the ink, so blanks count in the width and the height does
// not depend on which letters occur.
void cairo_dc::text_extent(const char* text, int32_t bytes, int32_t* width, int32_t* height) {
  set_layout_text(text, bytes);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout_, nullptr, &logical);
  *width = logical.width;
  *height = logical.height;
}

// Gives one edge for each UTF-8 character, in pixels from the start of the line. CR and LF become
// blanks byte for byte, so the byte offsets Pango reports still fit the caller's text.
void cairo_dc::character_edges(const char* text, int32_t bytes, std::vector<double>* edges) {
  edges->clear();
  std::string shaped(text, bytes);
  for (char& c : shaped) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  set_layout_text(shaped.data(), bytes);
  // Each character's right edge; a cluster of several characters gives them even shares.
  std::vector<int32_t> starts;
  for (int32_t i = 0; i < bytes; ++i) {
    // Bytes of the form 10xxxxxx continue a character; the others start one. For bytes 61 D1 8F
    // the starts are 0 and 1, so there are two edges.
    if ((static_cast<unsigned char>(shaped[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  edges->assign(starts.size(), 0.0);
  PangoLayoutIter* iter = pango_layout_get_iter(layout_);
  do {
    int32_t index = pango_layout_iter_get_index(iter);
    // In a do-while loop, continue goes to the condition, so the iterator still advances past a
    // position at the end of the text.
    if (index >= bytes) continue;
    PangoRectangle rect;
    pango_layout_iter_get_char_extents(iter, &rect);
    // Turns the byte index into the character's ordinal; starts is ascending, as the binary search
    // requires.
    auto at = std::lower_bound(starts.begin(), starts.end(), index);
    if (at != starts.end() && *at == index) {
      (*edges)[at - starts.begin()] = static_cast<double>(rect.x + rect.width) / PANGO_SCALE;
    }
  } while (pango_layout_iter_next_char(iter));
  pango_layout_iter_free(iter);
  // Makes the edges never decrease. A character that got no edge still has 0 and takes the one
  // before it: 10, 0, 25 becomes 10, 10, 25.
  for (size_t i = 1; i < edges->size(); ++i) {
    if ((*edges)[i] < (*edges)[i - 1]) (*edges)[i] = (*edges)[i - 1];
  }
}

// Draws in the font selected last, with the layout's top left corner at (left, top); what reaches
// beyond the rectangle is cut off. The clip is undone only by the restore, and without it later
// drawing would be confined to this rectangle too.
void cairo_dc::draw_text(int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const char* text, int32_t bytes, brz_rgb colour) {
  if (cr_ == nullptr || bytes <= 0) return;
  on_draw();
  set_layout_text(text, bytes);
  cairo_save(cr_);
  cairo_rectangle(cr_, left, top, right - left, bottom - top);
  cairo_clip(cr_);
  set_colour(cr_, colour);
  cairo_move_to(cr_, left, top);
  pango_cairo_show_layout(cr_, layout_);
  cairo_restore(cr_);
}

void cairo_dc::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (cr_ == nullptr) return;
  on_draw();
  cairo_save(cr_);
  cairo_set_source_rgb(cr_, 0, 0, 0);
  cairo_set_line_width(cr_, 1.0);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
  // The half pixel puts a line of width 1 on pixel centres, so it fills one row instead of
  // straddling two. With the square caps, a line from x 10 to 20 covers pixels 10 through 20, both
  // ends included.
  cairo_move_to(cr_, x1 + 0.5, y1 + 0.5);
  cairo_line_to(cr_, x2 + 0.5, y2 + 0.5);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void cairo_dc::fill_rect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                         brz_rgb colour) {
  if (cr_ == nullptr) return;
  on_draw();
  cairo_save(cr_);
  set_colour(cr_, colour);
  // Right and bottom are exclusive: 0 to 10 fills pixels 0 through 9.
  cairo_rectangle(cr_, left, top, right - left, bottom - top);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

// Stretches the top left source_width by source_height part of the bitmap over the target
// rectangle: 100 source pixels on a width of 250 scale by 2.5. Sizes of 0 or less draw nothing,
// which also keeps the divisions from a zero divisor.
void cairo_dc::draw_bitmap(int32_t x, int32_t y, int32_t width, int32_t height,
                           const brz_bitmap& bitmap, int32_t source_width,
                           int32_t source_height) {
  if (cr_ == nullptr || width <= 0 || height <= 0 || source_width <= 0 || source_height <= 0) return;
  on_draw();
  cairo_save(cr_);
  // The clip is set before the scaling, so it is in page pixels. It is needed because cairo_paint
  // covers the whole clip region and would also show bitmap parts beyond the source size.
  cairo_rectangle(cr_, x, y, width, height);
  cairo_clip(cr_);
  // Translating before scaling keeps x and y in page pixels; the other order would multiply them
  // by the scale.
  cairo_translate(cr_, x, y);
  cairo_scale(cr_, static_cast<double>(width) / source_width,
              static_cast<double>(height) / source_height);
  cairo_set_source_surface(cr_, bitmap.surface(), 0, 0);
  cairo_paint(cr_);
  cairo_restore(cr_);
}
