// The collapsible menu boxes of the pages: vToolBar_box_abs2 (a header with an open and a collapsed
// look, and a body of up to 256 rows, each a toolbar_DIVs) and brz9_menu_box (its row builders).
// The headers swap through the page's element scripts onElb and offEl, without a request.
#ifndef BRZ_HTML_MENU_BOX_H_
#define BRZ_HTML_MENU_BOX_H_

#include <cstdint>
#include <optional>
#include <string>

#include "html/element_writers.h"
#include "html/toolbar_containers.h"

class HTML_Sream;

// Most rows a menu box holds.
inline constexpr int32_t kMenuBoxRowMax = 256;

class vToolBar_box_abs2 : public html_element_abs {
 public:
  explicit vToolBar_box_abs2(HTML_Sream* stream) : html_element_abs(stream) {}
  ~vToolBar_box_abs2() override;
  vToolBar_box_abs2(const vToolBar_box_abs2&) = delete;
  vToolBar_box_abs2& operator=(const vToolBar_box_abs2&) = delete;

  // clear, then keeps the box name (cut to 31 characters).
  void reset(const char* box_name);
  // Deletes every row with its items, and the title and both images.
  void clear();
  // The title in its language and the images while collapsed and while open (null: the collapsed
  // one).
  void set_header(uint8_t language, const char* title, const char* collapsed_image,
                  const char* open_image);
  // Adds a row named "<box name><row number from 0>" and makes it current; null (logged) when the
  // box holds kMenuBoxRowMax rows.
  toolbar_DIVs* add_row();

  // The box DIV "mnupp": the open header "<N>_v", the collapsed header "<N>_h" (each a link that
  // swaps them and shows or hides the body) and the body "<N>_b" of the rows, each row in a DIV
  // "mnupp_row"; the collapsed header is shown while collapsed, the open one and the body otherwise.
  void write_content(OutputSream* out) override;

  // Hooks of the box element; they do nothing.
  virtual void box_hook3() {}
  virtual void box_hook4() {}

  int32_t row_count() const { return last_row_ + 1; }
  toolbar_DIVs* current_row() const { return current_row_; }
  const char* box_name() const { return name_; }

 protected:
  uint8_t collapsed_ = 0;

 private:
  // One header DIV: class, id suffix, shown or not, the swap script, the image. Its tags are added
  // to *text; the text gathered before the title goes out ahead of the title's own writing.
  void write_header(OutputSream* out, std::string* text, const char* css_class, const char* id_suffix,
                    bool shown, const std::string& script, const std::optional<std::string>& image);

  std::optional<std::string> collapsed_image_;
  std::optional<std::string> open_image_;
  std::optional<std::string> title_;
  uint8_t title_language_ = 0;
  toolbar_DIVs* rows_[kMenuBoxRowMax] = {};
  int32_t last_row_ = -1;
  char name_[kTbNameSize] = {};
  toolbar_DIVs* current_row_ = nullptr;
};

class brz9_menu_box : public vToolBar_box_abs2 {
 public:
  explicit brz9_menu_box(HTML_Sream* stream) : vToolBar_box_abs2(stream) {}

  void set_collapsed(bool flag) { collapsed_ = flag ? 1 : 0; }

  // A row: the image item (class "mnupp_row_img") when an image is given, then by row type a text
  // item (1 "mnupp_row_atxt", 2 "mnupp_row_gtxt", 4 "mnupp_row_atxt2") or a text link (3
  // "mnupp_row_anch_hi", any other "mnupp_row_anch"); captions of class "NONE". With the suffix
  // flag the last item gets the suffix "<div style='display:inline' class='%s' id='%s'></div>".
  // False when no row could be added.
  bool add_item(uint8_t language, const char* text, const char* href, const char* click_script,
                const char* image, int row_type, bool with_suffix, const char* suffix_class,
                const char* suffix_id);
  // A row of a caption (class "mnupp_row_hdr") and a text or password field of size 10 (class
  // "mnupp_row_inp") with the input id when given.
  bool add_input_row(bool password, uint8_t language, const char* caption, const char* input_name,
                     const char* input_id);
  // A row of a button (class "mnupp_row_btn") whose id is its name.
  bool add_button_row(const char* button_name, uint8_t value_language, const char* value,
                      const char* click_script);
};

#endif  // BRZ_HTML_MENU_BOX_H_
