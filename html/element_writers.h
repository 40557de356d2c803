// The element classes of a page: html_element_abs (an element that writes itself whole into a sink),
// html_element_Operator_abs (an html_Operator with ID, CLASS, STYLE and an inline style), the table,
// row, cell, anchor and image elements, the spacer cell, and the page colour table.
#ifndef BRZ_HTML_ELEMENT_WRITERS_H_
#define BRZ_HTML_ELEMENT_WRITERS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "html/html_operator.h"
#include "html/output_sream.h"

class HTML_Sream;

// The blank picture of the pages.
inline constexpr char kBlankPicture[] = "/pic/pix_blank.gif";

// The blank picture's address on a page whose files lie under base (the module's base address:
// the own file address of the program folder on the desktop, the home address on the web):
// base followed by kBlankPicture; kBlankPicture alone when base is null or empty.
std::string blank_picture_address(const char* base);

// The page colour of index 0..12 ("#FFFFFF", "#F6F6F6", ... "#6699CC"); "" for any other index.
const char* html_color(int index);

// An element that writes itself whole into a sink; the context stream (font styles, scripts,
// converter) may be null.
class html_element_abs {
 public:
  explicit html_element_abs(HTML_Sream* stream) : stream_(stream) {}
  virtual ~html_element_abs() = default;
  // Gives 0.
  virtual int zero_slot();
  // Writes what lies between the start and the end tag.
  virtual void write_content(OutputSream* out) = 0;
  // Writes the element; here only its content.
  virtual void write(OutputSream* out);
  HTML_Sream* stream() const { return stream_; }

 protected:
  HTML_Sream* stream_;
};

// An inline style: "name:value;" groups in a 512-byte buffer made on first use.
class inline_STYLE {
 public:
  static constexpr size_t kSize = 512;
  // Appends "name:value;". A group that would not fit (511 characters in all) is refused whole, with a
  // log line; false then.
  bool add(const char* name, const char* value);
  // Appends "padding:top right bottom left;": each length with its unit, a zero as a bare 0.
  bool add_padding(int32_t top, int32_t right, int32_t bottom, int32_t left, const char* unit);
  // The style text; null when nothing was added.
  const char* style_text() const { return style_ && style_[0] ? style_.get() : nullptr; }

 private:
  // Appends one length: "%d%s" of length and unit, or "0".
  static void format_sides(char* dst, size_t size, int32_t length, const char* unit);
  bool append(const char* text);

  std::unique_ptr<char[]> style_;
};

// The number of table cells an object writes.
class tds_info_abs {
 public:
  virtual ~tds_info_abs() = default;
  virtual int32_t cell_count() = 0;
};

// An element with a tag, written as start tag, content, end tag.
class html_element_Operator_abs : public html_element_abs, public inline_STYLE, public html_Operator {
 public:
  // Sets ID, CLASS and STYLE in this order, each when given (not null, not empty).
  html_element_Operator_abs(HTML_Sream* stream, const char* tag, const char* id = nullptr,
                            const char* css_class = nullptr, const char* style = nullptr);
  // before_write; STYLE becomes the inline style when it has text (in the place of a STYLE set
  // before); start tag, write_content, end tag; after_write. No line ends.
  void write(OutputSream* out) override;
  // Hooks around the element; empty here.
  virtual void before_write(OutputSream* out);
  virtual void after_write(OutputSream* out);
};

// TABLE.
class table_abs : public html_element_Operator_abs {
 public:
  explicit table_abs(HTML_Sream* stream, const char* id = nullptr, const char* css_class = nullptr,
                     const char* style = nullptr);
  // Sets CELLPADDING, CELLSPACING and BORDER ("1" with the flag, else "0"), in this order.
  void set_spacing(bool border, int32_t padding, int32_t spacing);
};

// TR.
class tr_abs : public html_element_Operator_abs {
 public:
  explicit tr_abs(HTML_Sream* stream, const char* id = nullptr, const char* css_class = nullptr,
                  const char* style = nullptr);
};

// TD; counts as one cell.
class td_abs : public html_element_Operator_abs, public tds_info_abs {
 public:
  explicit td_abs(HTML_Sream* stream, const char* id = nullptr, const char* css_class = nullptr,
                  const char* style = nullptr);
  // Gives 1.
  int32_t cell_count() override;
};

// A spacer cell holding the blank picture of the cell's WIDTH and HEIGHT.
class td_ESpaceFixed : public td_abs {
 public:
  explicit td_ESpaceFixed(HTML_Sream* stream);
  // BGCOLOR of the page colour `index`.
  void set_bgcolor(int index);
  void set_width(const char* width);
  void set_height(const char* height);
  // Sets the bare attribute NOWRAP, or removes it.
  void set_nowrap(bool nowrap);
  // The blank picture with the cell's WIDTH and HEIGHT.
  void write_content(OutputSream* out) override;

 private:
  std::string width_;
  std::string height_;
};

// A; HREF is set after ID, CLASS and STYLE.
class anchorEx_abs : public html_element_Operator_abs {
 public:
  anchorEx_abs(const char* href, HTML_Sream* stream, const char* id = nullptr,
               const char* css_class = nullptr, const char* style = nullptr);
};

// IMG: SRC, BORDER "0", then WIDTH, HEIGHT, VSPACE, HSPACE and ALT, each when given (not null, not
// empty). Only the start tag is written.
class gr_image : public html_Operator {
 public:
  explicit gr_image(const char* src, const char* width = nullptr, const char* height = nullptr,
                    const char* vspace = nullptr, const char* hspace = nullptr,
                    const char* alt = nullptr);
  void write(OutputSream* out);
};

// The IMG of gr_image as an element of a page: no ID, CLASS or STYLE from the constructor; write gives
// the start tag only.
class gr_imageEx : public html_element_Operator_abs {
 public:
  gr_imageEx(HTML_Sream* stream, const char* src, const char* width = nullptr,
             const char* height = nullptr, const char* vspace = nullptr,
             const char* hspace = nullptr, const char* alt = nullptr);
  void write(OutputSream* out) override;
  void write_content(OutputSream* out) override;
};

#endif  // BRZ_HTML_ELEMENT_WRITERS_H_
