// Page elements: the element bases, the inline style, tables, rows, cells, anchors, images, the spacer
// cell and the page colours.
#include "html/element_writers.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "html/html_sream.h"
#include "text/log_file.h"

namespace {

// html_color looks colours up by position, so callers depend on the order: 0 is #FFFFFF and 12 is
// #6699CC. A new colour belongs at the end.
constexpr const char* kColors[] = {"#FFFFFF", "#F6F6F6", "#EEEEEE", "#DDDDDD", "#C0C0C0",
                                   "#999999", "#000000", "#FF0000", "#007700", "#336699",
                                   "#c0c0c0", "#FFEEEE", "#6699CC"};

bool given(const char* text) { return text != nullptr && text[0] != '\0'; }

// Null and empty both count as not given, and the attribute is then left out instead of being
// written empty.
void set_if_given(html_Operator* element, const char* name, const char* value) {
  if (given(value)) element->set(name, value);
}

std::string decimal(int32_t n) { return std::to_string(n); }

// SRC, BORDER "0", then the optional image attributes.
void set_image(html_Operator* image, const char* src, const char* width, const char* height,
               const char* vspace, const char* hspace, const char* alt) {
  // SRC is set even for a null address, as an empty value, unlike the optional attributes below.
  image->set("SRC", src != nullptr ? src : "");
  image->set("BORDER", "0");
  set_if_given(image, "WIDTH", width);
  set_if_given(image, "HEIGHT", height);
  set_if_given(image, "VSPACE", vspace);
  set_if_given(image, "HSPACE", hspace);
  set_if_given(image, "ALT", alt);
}

}  // namespace

// Trailing slashes are dropped before kBlankPicture is added, so "/img" and "/img//" give the same
// address; null, "" and "/" give kBlankPicture alone.
std::string blank_picture_address(const char* base) {
  std::string address = base != nullptr ? base : "";
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address + kBlankPicture;
}

const char* html_color(int index) {
  // The bound follows the size of the array, so it needs no change when a colour is added. An
  // index outside it gives an empty text, never null.
  if (index < 0 || index >= static_cast<int>(sizeof(kColors) / sizeof(kColors[0]))) return "";
  return kColors[index];
}

int html_element_abs::zero_slot() { return 0; }

// A bare element has no tag of its own, so only its content is written; html_element_Operator_abs
// overrides this to put tags around it.
void html_element_abs::write(OutputSream* out) { write_content(out); }

// Zero is written without a unit: 0 gives "0", 5 with "px" gives "5px", and 5 with a null unit
// gives "5".
void inline_STYLE::format_sides(char* dst, size_t size, int32_t length, const char* unit) {
  if (length == 0) {
    std::snprintf(dst, size, "%" PRId32, length);
  } else {
    std::snprintf(dst, size, "%" PRId32 "%s", length, unit != nullptr ? unit : "");
  }
}

// Adds a group whole or not at all, so a full buffer never leaves half a declaration in the style.
// The buffer is made on the first call, and elements without a style carry none.
bool inline_STYLE::append(const char* text) {
  if (!style_) {
    style_.reset(new char[kSize]);
    style_[0] = '\0';
  }
  const size_t have = std::strlen(style_.get());
  const size_t add = std::strlen(text);
  // The 1 is for the closing zero: 10 characters in place and 5 to add need 16 bytes. The copy
  // below takes that zero along.
  if (have + add + 1 > kSize) {
    Brz_WriteToLogFile((std::string("inline_STYLE: style full, refused: ") + text).c_str());
    return false;
  }
  std::memcpy(style_.get() + have, text, add + 1);
  return true;
}

// Builds the group first and appends it in one go: "color" and "red" give "color:red;".
bool inline_STYLE::add(const char* name, const char* value) {
  std::string group = name != nullptr ? name : "";
  group += ':';
  group += value != nullptr ? value : "";
  group += ';';
  return append(group.c_str());
}

bool inline_STYLE::add_padding(int32_t top, int32_t right, int32_t bottom, int32_t left,
                               const char* unit) {
  std::string group = "padding:";
  // This is the order CSS gives the four values. With 0, 4, 0, 4 and "px" the group is "padding:0
  // 4px 0 4px;".
  const int32_t sides[4] = {top, right, bottom, left};
  for (int i = 0; i < 4; ++i) {
    // A 32-bit number takes at most 11 characters, which leaves 36 for the unit; a longer unit
    // would be cut.
    char side[48];
    format_sides(side, sizeof(side), sides[i], unit);
    if (i > 0) group += ' ';
    group += side;
  }
  group += ';';
  return append(group.c_str());
}

html_element_Operator_abs::html_element_Operator_abs(HTML_Sream* stream, const char* tag,
                                                     const char* id, const char* css_class,
                                                     const char* style)
    : html_element_abs(stream), html_Operator(tag) {
  set_if_given(this, "ID", id);
  set_if_given(this, "CLASS", css_class);
  set_if_given(this, "STYLE", style);
}

// The order is fixed: before_write can still change attributes because the opening tag comes
// later, and style_text is asked only after it. When style_text gives null, a STYLE set by the
// constructor stays.
void html_element_Operator_abs::write(OutputSream* out) {
  before_write(out);
  if (const char* style = style_text()) set("STYLE", style);
  write_open(out);
  write_content(out);
  write_close(out);
  after_write(out);
}

void html_element_Operator_abs::before_write(OutputSream*) {}

void html_element_Operator_abs::after_write(OutputSream*) {}

table_abs::table_abs(HTML_Sream* stream, const char* id, const char* css_class, const char* style)
    : html_element_Operator_abs(stream, "TABLE", id, css_class, style) {}

void table_abs::set_spacing(bool border, int32_t padding, int32_t spacing) {
  set("CELLPADDING", decimal(padding).c_str());
  set("CELLSPACING", decimal(spacing).c_str());
  set("BORDER", border ? "1" : "0");
}

tr_abs::tr_abs(HTML_Sream* stream, const char* id, const char* css_class, const char* style)
    : html_element_Operator_abs(stream, "TR", id, css_class, style) {}

td_abs::td_abs(HTML_Sream* stream, const char* id, const char* css_class, const char* style)
    : html_element_Operator_abs(stream, "TD", id, css_class, style) {}

int32_t td_abs::cell_count() { return 1; }

td_ESpaceFixed::td_ESpaceFixed(HTML_Sream* stream) : td_abs(stream) {}

void td_ESpaceFixed::set_bgcolor(int index) { set("BGCOLOR", html_color(index)); }

void td_ESpaceFixed::set_width(const char* width) {
  // Kept in a member besides the attribute because write_content gives the picture the same width.
  width_ = width != nullptr ? width : "";
  set("WIDTH", width_.c_str());
}

void td_ESpaceFixed::set_height(const char* height) {
  height_ = height != nullptr ? height : "";
  set("HEIGHT", height_.c_str());
}

void td_ESpaceFixed::set_nowrap(bool nowrap) {
  if (nowrap) {
    set("NOWRAP", nullptr);
  } else {
    // In HTML the mere presence of NOWRAP turns it on, whatever its value, so switching it off
    // takes removing it.
    remove("NOWRAP");
  }
}

// Fills the cell with the blank picture in the cell's own size. A size never set is empty, and the
// picture then goes without that attribute. Without a stream the address is plain kBlankPicture.
void td_ESpaceFixed::write_content(OutputSream* out) {
  gr_image picture(stream_ != nullptr ? stream_->blank_picture() : kBlankPicture, width_.c_str(), height_.c_str());
  picture.write(out);
}

anchorEx_abs::anchorEx_abs(const char* href, HTML_Sream* stream, const char* id,
                           const char* css_class, const char* style)
    : html_element_Operator_abs(stream, "A", id, css_class, style) {
  set("HREF", href != nullptr ? href : "");
}

gr_image::gr_image(const char* src, const char* width, const char* height, const char* vspace,
                   const char* hspace, const char* alt)
    : html_Operator("IMG") {
  set_image(this, src, width, height, vspace, hspace, alt);
}

// IMG has no content and no closing tag in HTML, so the opening tag is the whole element.
void gr_image::write(OutputSream* out) { write_open(out); }

gr_imageEx::gr_imageEx(HTML_Sream* stream, const char* src, const char* width, const char* height,
                       const char* vspace, const char* hspace, const char* alt)
    : html_element_Operator_abs(stream, "IMG") {
  set_image(this, src, width, height, vspace, hspace, alt);
}

// Replaces the base class's whole sequence, so before_write, style_text and after_write are not
// called for an image of this class.
void gr_imageEx::write(OutputSream* out) { write_open(out); }

void gr_imageEx::write_content(OutputSream*) {}
