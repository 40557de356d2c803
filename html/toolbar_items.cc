// Toolbar items written by their kind, and the item list with its adders.
#include "html/toolbar_items.h"

#include <cstring>
#include <string>

#include "html/html_operator.h"
#include "html/html_sream.h"
#include "html/start_tag.h"
#include "text/log_file.h"

namespace {

// Keeps null apart from an empty text: null gives no value, so the attribute or part is left out
// or defaulted when the item is written, while "" gives an empty value that is still written.
std::optional<std::string> optional_text(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

}  // namespace

void tb_copy_name(char* dst, const char* text, const char* label) {
  if (text == nullptr) text = "";
  const size_t length = std::strlen(text);
  // One byte stays free for the NUL: 31 characters are kept whole, 32 are cut to 31 and logged.
  // The cut counts bytes, not characters of a multi-byte text.
  const size_t kept = length < static_cast<size_t>(kTbNameSize) ? length : kTbNameSize - 1;
  if (kept < length) {
    Brz_WriteToLogFile((std::string(label) + " cut to 31 characters: " + text).c_str());
  }
  std::memcpy(dst, text, kept);
  dst[kept] = '\0';
}

// --- tbItem_info ---

void tbItem_info::reset() {
  // Parts held by pointer or optional go first, then the plain fields get the values a new
  // tbItem_info has. The toolbar and the wrapper tag of a tbItem are not touched.
  free_parts();
  kind = 0;
  css_class[0] = '\0';
  name[0] = '\0';
  id[0] = '\0';
  checked = 0;
  password = 0;
  caption_first = 0;
  value_language = 0;
  size = 8;
}

void tbItem_info::free_parts() {
  caption.reset();
  suffix.reset();
  image.reset();
  href.reset();
  click_script.reset();
  change_script.reset();
  value.reset();
  selection.reset();
}

void tbItem_info::set_text(HTML_Sream* context, uint8_t language, const char* text,
                           const char* css_class) {
  // Returns before the caption is made, so an item given only null texts has no caption at all.
  if (text == nullptr) return;
  // Made empty, with a null text that adds no run; add_part below then adds the first run and each
  // later call appends another, so one caption can mix languages and classes.
  if (!caption) caption = std::make_unique<uniText>(context, 0, nullptr, nullptr);
  caption->add_part(language, text, css_class != nullptr ? css_class : kNoRunClass, kPlainText);
}

// --- tbItem ---

tbItem::tbItem(HTML_Sream* stream, tool_bar_info_abs* toolbar, const char* tag, int16_t item_kind)
    : html_element_Operator_abs(stream, tag), toolbar_(toolbar) {
  // kind belongs to the base tbItem_info, which has no constructor taking it, so it is assigned
  // here and not in the initializer list.
  kind = item_kind;
}

void tbItem::write(OutputSream* out) {
  if (out == nullptr) return;
  // WIDTH and CLASS go on the wrapper tag, so they must be set before the element is written. The
  // kind and class are read only now, so a class given after the item was added still counts.
  if (kind == kTbSpacer) set("WIDTH", "999");
  if (css_class[0] != '\0') set("CLASS", css_class);
  html_element_Operator_abs::write(out);
}

bool tbItem::write_caption(OutputSream* out) {
  // A caption without runs counts as none, which lets write_parts tell an empty item from a filled
  // one.
  if (!caption || caption->run_count() == 0) return false;
  caption->write(out);
  return true;
}

// The picture as gr_imageEx writes it with no space around it, its start tag made as one text.
bool tbItem::write_image(OutputSream* out) {
  if (!image) return false;
  write_start_tag(out, "IMG", {{"SRC", image->c_str()}, {"BORDER", "0"}, {"VSPACE", "0"}, {"HSPACE", "0"}});
  return true;
}

void tbItem::write_parts(OutputSream* out, bool no_error) {
  bool written;
  if (caption_first != 0) {
    written = write_caption(out);
    // The write call stands left of the || on purpose: the other way round, a written caption
    // would keep the image from being written.
    written = write_image(out) || written;
  } else {
    written = write_image(out);
    written = write_caption(out) || written;
  }
  // The error text shows in the page itself. Controls pass no_error because a checkbox or input
  // without caption or image is quite normal.
  if (!written && !no_error) out->write(kTbItemError, kPlainText);
}

void tbItem::write_caption_before(OutputSream* out) {
  // This and write_caption_after test the same flag in opposite ways, so a control that calls both
  // writes its caption and image once, on one side. With the flag set and both parts present the
  // order is caption, image, control.
  if (caption_first != 0) write_parts(out, true);
}

void tbItem::write_caption_after(OutputSream* out) {
  // Without the flag the image comes before the caption, so the order is control, image, caption.
  if (caption_first == 0) write_parts(out, true);
}

std::string tbItem::page_value() const {
  // Without a stream there is no converter and the value comes back unchanged, as it does for
  // value_language 0. A missing value gives an empty text.
  return deco_page_text(stream_ != nullptr ? stream_->converter() : nullptr, value_language,
                        value ? value->c_str() : "");
}

void tbItem::write_item(OutputSream* out) {
  switch (kind) {
    case kTbText:
    case kTbImage:
      // Both kinds write whatever parts they have: a text item that was also given an image shows
      // both, and one with neither shows the error text.
      write_parts(out, false);
      break;
    case kTbTextLink:
    case kTbImageLink:
      write_link(out);
      // The suffix goes out unescaped after the closing A, so it is not part of the link. Other
      // kinds ignore it.
      if (suffix) out->write(suffix->c_str(), kPlainText);
      break;
    case kTbSelection:
      write_caption_before(out);
      if (selection) {
        // The script is handed to the SELECT at writing time, so a change_script set on the item
        // after add_selection still takes effect.
        if (change_script) selection->set_attribute("onChange", change_script->c_str());
        selection->write(out);
      }
      write_caption_after(out);
      break;
    case kTbCheckbox: {
      write_caption_before(out);
      html_Operator input("INPUT");
      input.set("NAME", name);
      input.set("TYPE", "CHECKBOX");
      if (checked != 0) input.set("CHECKED", nullptr);
      if (click_script) input.set("onClick", click_script->c_str());
      // Written without conversion, unlike the values of text inputs and buttons: add_checkbox
      // takes no value language.
      if (value) input.set("VALUE", value->c_str());
      input.write_open(out);
      write_caption_after(out);
      break;
    }
    case kTbTextInput: {
      write_caption_before(out);
      html_Operator input("INPUT");
      input.set("NAME", name);
      input.set("TYPE", password != 0 ? "PASSWORD" : "TEXT");
      input.set("ID", id);
      if (value) input.set("VALUE", page_value().c_str());
      // Sizes of 1 and below leave SIZE out, and the browser then uses its own width; size 8 gives
      // SIZE "8".
      if (size > 1) input.set("SIZE", std::to_string(size).c_str());
      input.write_open(out);
      write_caption_after(out);
      break;
    }
    case kTbButton: {
      // A button shows its VALUE as its label, so caption and image are not written for this kind.
      html_Operator input("INPUT");
      input.set("NAME", name);
      input.set("TYPE", "button");
      if (value) input.set("VALUE", page_value().c_str());
      if (click_script) input.set("onClick", click_script->c_str());
      input.write_open(out);
      break;
    }
    case kTbSpacer: {
      // A 1 by 1 picture gives the spacer's wrapper some content; the width comes from the WIDTH
      // that write sets on the wrapper.
      gr_imageEx blank(stream_, stream_ != nullptr ? stream_->blank_picture() : kBlankPicture, "1", "1");
      blank.write(out);
      break;
    }
    // Kind 0, the state after reset, and unknown kinds write no content; the wrapper is still
    // written around it.
    default:
      break;
  }
}

// The start tag is made as one text: menus and toolbars write dozens of links a page.
void tbItem::write_link(OutputSream* out) {
  std::string text = "<A";
  // A link without an address still gets HREF "#", so the browser treats it as a link and its
  // onClick can be used.
  append_attribute(&text, "HREF", href ? href->c_str() : "#");
  if (click_script) append_attribute(&text, "onClick", click_script->c_str());
  if (id[0] != '\0') append_attribute(&text, "ID", id);
  text += '>';
  out->write(text.c_str(), kPlainText);
  // With neither caption nor image the error text becomes the content of the link.
  write_parts(out, false);
  out->write("</A>", kPlainText);
}

// --- tool_bar_info_abs ---

tool_bar_info_abs::~tool_bar_info_abs() { clear(); }

const char* tool_bar_info_abs::name() { return kToolbarDefaultName; }

void tool_bar_info_abs::delete_item(tbItem* item) { delete item; }

tbItem* tool_bar_info_abs::new_item(int16_t kind) {
  // last_item_ starts at -1, so the first item goes to index 0 and the last one allowed to 127.
  if (last_item_ + 1 >= kToolbarItemMax) {
    // One log line for each filling of the list: the flag stays set until clear, however many
    // adders are called meanwhile.
    if (!full_logged_) {
      Brz_WriteToLogFile((std::string("tool_bar_info_abs ") + name() +
                          ": 128 items, further items ignored")
                             .c_str());
      full_logged_ = true;
    }
    return nullptr;
  }
  tbItem* made = create_item(tb_stream_, kind);
  // Tested before last_item_ grows, so the list never holds a null item and write_items needs no
  // check.
  if (made == nullptr) return nullptr;
  items_[++last_item_] = made;
  // The setters and add_option work on the current item, so they must be called before the next
  // item is added.
  current_ = made;
  return made;
}

bool tool_bar_info_abs::add_text(uint8_t language, const char* text, const char* css_class) {
  tbItem* made = new_item(kTbText);
  if (made == nullptr) return false;
  made->set_text(tb_stream_, language, text, css_class);
  return true;
}

bool tool_bar_info_abs::add_image(const char* src) {
  tbItem* made = new_item(kTbImage);
  if (made == nullptr) return false;
  made->image = optional_text(src);
  return true;
}

bool tool_bar_info_abs::add_link(uint8_t language, const char* caption, const char* href,
                                 const char* click_script, const char* caption_class) {
  tbItem* made = new_item(kTbTextLink);
  if (made == nullptr) return false;
  made->set_text(tb_stream_, language, caption, caption_class);
  made->href = optional_text(href);
  made->click_script = optional_text(click_script);
  return true;
}

bool tool_bar_info_abs::add_image_link(const char* src, const char* href, const char* click_script) {
  tbItem* made = new_item(kTbImageLink);
  if (made == nullptr) return false;
  made->image = optional_text(src);
  made->href = optional_text(href);
  made->click_script = optional_text(click_script);
  return true;
}

bool tool_bar_info_abs::add_selection(const char* control_name, int32_t size,
                                      int32_t option_capacity, const char* change_script,
                                      uint8_t caption_language, const char* caption,
                                      bool caption_first) {
  tbItem* made = new_item(kTbSelection);
  if (made == nullptr) return false;
  // The name is copied first because the SELECT made below is given the cut copy in the item, not
  // the caller's text.
  tb_copy_name(made->name, control_name, "tbItem name");
  made->size = size;
  made->selection = std::make_unique<op_selection>(tb_stream_, made->name, size, option_capacity);
  made->change_script = optional_text(change_script);
  made->set_text(tb_stream_, caption_language, caption, nullptr);
  made->caption_first = caption_first ? 1 : 0;
  return true;
}

bool tool_bar_info_abs::add_checkbox(const char* control_name, const char* value, bool checked,
                                     const char* click_script, uint8_t caption_language,
                                     const char* caption, bool caption_first) {
  tbItem* made = new_item(kTbCheckbox);
  if (made == nullptr) return false;
  tb_copy_name(made->name, control_name, "tbItem name");
  made->value = optional_text(value);
  made->checked = checked ? 1 : 0;
  made->click_script = optional_text(click_script);
  // A null caption adds no run, so the control is written alone whatever caption_first says.
  made->set_text(tb_stream_, caption_language, caption, nullptr);
  made->caption_first = caption_first ? 1 : 0;
  return true;
}

bool tool_bar_info_abs::add_text_input(const char* control_name, int32_t size, bool password,
                                       uint8_t caption_language, const char* caption,
                                       bool caption_first, uint8_t value_language,
                                       const char* value) {
  tbItem* made = new_item(kTbTextInput);
  if (made == nullptr) return false;
  tb_copy_name(made->name, control_name, "tbItem name");
  made->size = size;
  made->password = password ? 1 : 0;
  made->set_text(tb_stream_, caption_language, caption, nullptr);
  made->caption_first = caption_first ? 1 : 0;
  // The value has its own language, apart from the caption's, which page_value uses to convert it
  // when the item is written.
  made->value_language = value_language;
  made->value = optional_text(value);
  return true;
}

bool tool_bar_info_abs::add_button(const char* control_name, uint8_t value_language,
                                   const char* value, const char* click_script) {
  tbItem* made = new_item(kTbButton);
  if (made == nullptr) return false;
  tb_copy_name(made->name, control_name, "tbItem name");
  made->value_language = value_language;
  made->value = optional_text(value);
  made->click_script = optional_text(click_script);
  return true;
}

bool tool_bar_info_abs::add_spacer() { return new_item(kTbSpacer) != nullptr; }

void tool_bar_info_abs::set_item_text(uint8_t language, const char* text, const char* css_class) {
  if (current_ != nullptr) current_->set_text(tb_stream_, language, text, css_class);
}

bool tool_bar_info_abs::add_option(const char* value, uint8_t language, const char* text,
                                   bool selected) {
  // Items of other kinds have no selection, so an option added after a later item has become
  // current is refused.
  if (current_ == nullptr || !current_->selection) return false;
  return current_->selection->add_option(value, language, text, selected);
}

void tool_bar_info_abs::set_item_suffix(const char* html) {
  // Replaces an earlier suffix; null removes it.
  if (current_ != nullptr) current_->suffix = optional_text(html);
}

void tool_bar_info_abs::set_item_class(const char* css_class) {
  if (current_ != nullptr) tb_copy_name(current_->css_class, css_class, "tbItem class");
}

void tool_bar_info_abs::set_item_id(const char* item_id) {
  if (current_ != nullptr) tb_copy_name(current_->id, item_id, "tbItem id");
}

void tool_bar_info_abs::clear() {
  // last_item_ goes down with each deletion, so at the end it is -1 again and the list can be
  // filled anew.
  for (; last_item_ >= 0; --last_item_) {
    delete_item(items_[last_item_]);
    items_[last_item_] = nullptr;
  }
  // Without this the setters would write into a deleted item.
  current_ = nullptr;
  full_logged_ = false;
}

tbItem* tool_bar_info_abs::item(int32_t index) const {
  if (index < 0 || index > last_item_) return nullptr;
  return items_[index];
}

void tool_bar_info_abs::write_items(OutputSream* out) {
  // The call is virtual: each item writes its own wrapper and content.
  for (int32_t i = 0; i <= last_item_; ++i) items_[i]->write(out);
}
