// Toolbar items and the item list: tbItem_info (the parts of one item: kind, class, caption,
// image, link, scripts, control name and value), tbItem (the item as a page element that writes
// itself by its kind, inside the wrapper tag of its container) and tool_bar_info_abs (a list of at
// most 128 items with its adders).
#ifndef BRZ_HTML_TOOLBAR_ITEMS_H_
#define BRZ_HTML_TOOLBAR_ITEMS_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "html/element_writers.h"
#include "html/output_sream.h"
#include "html/selection_writer.h"
#include "html/uni_text.h"

class HTML_Sream;
class tool_bar_info_abs;

// The item kinds (fixed codes).
inline constexpr int16_t kTbText = 2;
inline constexpr int16_t kTbImage = 4;
inline constexpr int16_t kTbTextLink = 5;
inline constexpr int16_t kTbImageLink = 6;
inline constexpr int16_t kTbSelection = 7;
inline constexpr int16_t kTbCheckbox = 10;
inline constexpr int16_t kTbTextInput = 11;
inline constexpr int16_t kTbButton = 12;
inline constexpr int16_t kTbSpacer = 13;

// Size of an item's class, control name and id buffers (at most 31 characters and the NUL).
inline constexpr int kTbNameSize = 32;
// Most items a toolbar holds.
inline constexpr int32_t kToolbarItemMax = 128;
// The name of a toolbar without a name of its own.
inline constexpr char kToolbarDefaultName[] = "UNN32";
// What an item with neither caption nor image writes.
inline constexpr char kTbItemError[] = "Error in 'tbItem'!";

// Copies at most kTbNameSize - 1 characters of text (null: empty) into dst (kTbNameSize bytes); a
// longer text is cut, logged with the label.
void tb_copy_name(char* dst, const char* text, const char* label);

// The parts of one item.
class tbItem_info {
 public:
  tbItem_info() = default;
  virtual ~tbItem_info() = default;
  tbItem_info(const tbItem_info&) = delete;
  tbItem_info& operator=(const tbItem_info&) = delete;

  // The defaults: kind 0, no class, caption, texts, name, id, value or selection, flags 0, size 8.
  void reset();
  // Releases the caption, the texts and the selection.
  void free_parts();
  // Adds a run of the text (null: nothing) in the language and class (null: "NONE") to the caption,
  // made on first use with the context stream.
  void set_text(HTML_Sream* context, uint8_t language, const char* text, const char* css_class);

  // Writes the item.
  virtual void write(OutputSream* out) = 0;
  // Writes the caption; false when there is none.
  virtual bool write_caption(OutputSream* out) = 0;
  // Writes the image; false when there is none.
  virtual bool write_image(OutputSream* out) = 0;
  // Writes the item's content by its kind.
  virtual void write_item(OutputSream* out) = 0;

  int16_t kind = 0;
  char css_class[kTbNameSize] = {};
  std::unique_ptr<uniText> caption;
  std::optional<std::string> suffix;  // raw HTML after the link of a link item
  std::optional<std::string> image;
  std::optional<std::string> href;
  std::optional<std::string> click_script;
  std::optional<std::string> change_script;
  char name[kTbNameSize] = {};
  char id[kTbNameSize] = {};
  uint8_t checked = 0;
  uint8_t password = 0;
  uint8_t caption_first = 0;
  std::optional<std::string> value;
  uint8_t value_language = 0;
  int32_t size = 8;
  std::unique_ptr<op_selection> selection;
};

// An item as a page element: start tag of the container's wrapper (none for a null tag), the
// content by kind, end tag.
class tbItem : public tbItem_info, public html_element_Operator_abs {
 public:
  tbItem(HTML_Sream* stream, tool_bar_info_abs* toolbar, const char* tag, int16_t item_kind);
  using tbItem_info::reset;

  // A spacer adds WIDTH "999"; an item with a class adds CLASS; then the element is written.
  void write(OutputSream* out) override;
  bool write_caption(OutputSream* out) override;
  // The IMG of the image with SRC, BORDER "0", VSPACE "0" and HSPACE "0".
  bool write_image(OutputSream* out) override;
  void write_item(OutputSream* out) override;
  void write_content(OutputSream* out) override { write_item(out); }

  // Caption then image with the caption-first flag, else image then caption; when neither was
  // written, kTbItemError unless no_error is set.
  void write_parts(OutputSream* out, bool no_error);

  tool_bar_info_abs* toolbar() const { return toolbar_; }

 private:
  // The A of a link item: HREF (the link, or "#"), onClick when set, ID when set; its content is
  // the item's parts.
  void write_link(OutputSream* out);
  // Caption and image around the control (with caption-first before it, else after it).
  void write_caption_before(OutputSream* out);
  void write_caption_after(OutputSream* out);
  // The value in the page's UTF-8.
  std::string page_value() const;

  tool_bar_info_abs* toolbar_;
};

// A list of at most kToolbarItemMax items; the container decides the item class.
class tool_bar_info_abs {
 public:
  explicit tool_bar_info_abs(HTML_Sream* stream) : tb_stream_(stream) {}
  // Clears. A container whose delete_item does more than delete calls clear in its own destructor.
  virtual ~tool_bar_info_abs();
  tool_bar_info_abs(const tool_bar_info_abs&) = delete;
  tool_bar_info_abs& operator=(const tool_bar_info_abs&) = delete;

  // The toolbar's name; "UNN32".
  virtual const char* name();
  // Makes an item of the container's item class.
  virtual tbItem* create_item(HTML_Sream* stream, int16_t kind) = 0;
  // Deletes an item.
  virtual void delete_item(tbItem* item);

  // A new item of the kind, appended and current; null when the list is full (logged once until
  // the next clear) or no item was made.
  tbItem* new_item(int16_t kind);

  // The adders: each makes an item of its kind and fills it; false (nothing added) when full.
  // Captions are runs in the class given (null: "NONE"); texts are copied.
  bool add_text(uint8_t language, const char* text, const char* css_class);
  bool add_image(const char* src);
  bool add_link(uint8_t language, const char* caption, const char* href, const char* click_script,
                const char* caption_class);
  bool add_image_link(const char* src, const char* href, const char* click_script);
  bool add_selection(const char* control_name, int32_t size, int32_t option_capacity,
                     const char* change_script, uint8_t caption_language, const char* caption,
                     bool caption_first);
  bool add_checkbox(const char* control_name, const char* value, bool checked,
                    const char* click_script, uint8_t caption_language, const char* caption,
                    bool caption_first);
  bool add_text_input(const char* control_name, int32_t size, bool password,
                      uint8_t caption_language, const char* caption, bool caption_first,
                      uint8_t value_language, const char* value);
  bool add_button(const char* control_name, uint8_t value_language, const char* value,
                  const char* click_script);
  bool add_spacer();

  // On the current item; nothing when there is none.
  void set_item_text(uint8_t language, const char* text, const char* css_class);
  // An OPTION of the current item's SELECT; false without one or when it is full.
  bool add_option(const char* value, uint8_t language, const char* text, bool selected);
  // Raw HTML written after the current link item's link. REQUIRES: program-made HTML.
  void set_item_suffix(const char* html);
  void set_item_class(const char* css_class);
  void set_item_id(const char* item_id);

  // Deletes every item, the last first.
  void clear();

  // Number of items, an item by index (null outside), the current item (null: none).
  int32_t item_count() const { return last_item_ + 1; }
  tbItem* item(int32_t index) const;
  tbItem* current_item() const { return current_; }
  HTML_Sream* toolbar_stream() const { return tb_stream_; }

 protected:
  // Writes each item in order.
  void write_items(OutputSream* out);

 private:
  HTML_Sream* tb_stream_;
  tbItem* items_[kToolbarItemMax] = {};
  int32_t last_item_ = -1;
  tbItem* current_ = nullptr;
  bool full_logged_ = false;
};

#endif  // BRZ_HTML_TOOLBAR_ITEMS_H_
