// Menu boxes: rows, headers and the collapsible box, and the row builders of brz9_menu_box.
#include "html/menu_box.h"

#include <cstring>
#include <string>

#include "html/html_escape.h"
#include "html/uni_text.h"
#include "text/log_file.h"

namespace {

// Keeps null apart from an empty text: write_header leaves out an absent title or image but still
// writes one that is present and empty.
std::optional<std::string> optional_text(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

const char* display(bool shown) { return shown ? "display:block" : "display:none"; }

}  // namespace

vToolBar_box_abs2::~vToolBar_box_abs2() { clear(); }

// Call this before add_row: row names are built from the box name when the row is added and do not
// follow a later change.
void vToolBar_box_abs2::reset(const char* box_name) {
  clear();
  tb_copy_name(name_, box_name, "menu box name");
}

void vToolBar_box_abs2::clear() {
  // Counting last_row_ down with the deletes keeps it equal to the index of the last row still
  // owned, and ends at -1, the empty state that add_row starts from. The name and the collapsed
  // flag survive a clear.
  for (; last_row_ >= 0; --last_row_) {
    rows_[last_row_]->clear();
    delete rows_[last_row_];
    rows_[last_row_] = nullptr;
  }
  // The current row was one of those just deleted, so the pointer must not outlive them.
  current_row_ = nullptr;
  collapsed_image_.reset();
  open_image_.reset();
  title_.reset();
  title_language_ = 0;
}

void vToolBar_box_abs2::set_header(uint8_t language, const char* title, const char* collapsed_image,
                                   const char* open_image) {
  title_language_ = language;
  title_ = optional_text(title);
  collapsed_image_ = optional_text(collapsed_image);
  // The collapsed image must be set first, because it is what gets copied here. With both images
  // null neither header has an IMG.
  open_image_ = open_image != nullptr ? optional_text(open_image) : collapsed_image_;
}

toolbar_DIVs* vToolBar_box_abs2::add_row() {
  // last_row_ is an index: at 255 the box holds 256 rows and the next one is refused.
  if (last_row_ + 1 >= kMenuBoxRowMax) {
    Brz_WriteToLogFile((std::string("vToolBar_box_abs2 ") + name_ + ": 256 rows, row refused").c_str());
    return nullptr;
  }
  // The number is the index the row is about to get: in a box "menu" holding two rows, last_row_
  // is 1 and the new row is "menu2".
  const std::string row_name = std::string(name_) + std::to_string(last_row_ + 1);
  toolbar_DIVs* row = new toolbar_DIVs(stream_, row_name.c_str());
  rows_[++last_row_] = row;
  current_row_ = row;
  return row;
}

void vToolBar_box_abs2::write_header(OutputSream* out, std::string* text, const char* css_class,
                                     const char* id_suffix, bool shown, const std::string& script,
                                     const std::optional<std::string>& image) {
  *text += "<DIV CLASS=\"";
  *text += css_class;
  *text += "\" ID=\"";
  html_escape_append(text, HtmlEscape::kHtmlAttr, name_, std::strlen(name_));
  *text += id_suffix;
  *text += "\" STYLE=\"";
  *text += display(shown);
  *text += "\"><A HREF=\"#\" onClick=\"";
  // The script already holds the name escaped for JavaScript; this second escaping is for the
  // attribute around it. The browser undoes them in reverse order, attribute first, then script
  // string.
  html_escape_append(text, HtmlEscape::kHtmlAttr, script.data(), script.size());
  *text += "\">";
  if (image) {
    *text += "<IMG SRC=\"";
    html_escape_append(text, HtmlEscape::kHtmlAttr, image->data(), image->size());
    *text += "\" VSPACE=\"0\" HSPACE=\"0\" ALT=\"\">";
  }
  if (title_) {
    // The title writes straight to out, so the tags gathered so far must go ahead of it, and the
    // text is cleared so that they are not sent twice. The closing tags added below stay in *text
    // for the caller to write.
    out->write(text->c_str(), kPlainText);
    text->clear();
    uniText title(stream_, title_language_, title_->c_str(), kNoRunClass);
    title.write(out);
  }
  *text += "</A></DIV>";
}

// The box's own tags are gathered as text and written between the title and row writers' texts.
void vToolBar_box_abs2::write_content(OutputSream* out) {
  if (out == nullptr) return;
  const bool collapsed = collapsed_ != 0;
  // This copy of the name is for the scripts only; the ID attributes are built from name_ with
  // attribute escaping. Both must come to the same id in the browser, or onElb and offEl would not
  // find the elements.
  const std::string n = html_escape(HtmlEscape::kJsString, name_);
  // For a box "m" these are the quoted ids 'm_h', 'm_v' and 'm_b' of the collapsed header, the
  // open header and the body.
  const std::string h = "'" + n + "_h'";
  const std::string v = "'" + n + "_v'";
  const std::string b = "'" + n + "_b'";

  std::string text = "<DIV CLASS=\"mnupp\">";
  // Clicking the open header shows the collapsed one and hides the open one and the body; the
  // other header does the reverse. The initial display values must match one of these two states.
  // Returning false keeps the browser from following the "#" link.
  write_header(out, &text, "mnupp_hdr_v", "_v", !collapsed,
               "{onElb(" + h + ");offEl(" + v + ");offEl(" + b + ");return false;}", open_image_);
  write_header(out, &text, "mnupp_hdr_h", "_h", collapsed,
               "{offEl(" + h + ");onElb(" + v + ");onElb(" + b + ");return false;}",
               collapsed_image_);

  text += "<DIV CLASS=\"mnupp_body\" ID=\"";
  html_escape_append(&text, HtmlEscape::kHtmlAttr, name_, std::strlen(name_));
  text += "_b\" STYLE=\"";
  text += display(!collapsed);
  text += "\">";
  for (int32_t i = 0; i <= last_row_; ++i) {
    text += "<DIV CLASS=\"mnupp_row\">";
    out->write(text.c_str(), kPlainText);
    rows_[i]->write(out);
    // Closes the row just written; the tag waits for the next pass or for the final write. With
    // two rows the writes are: opening tags, row 0, "</DIV>" with the next row's opening, row 1,
    // then "</DIV>" with the box's end.
    text = "</DIV>";
  }
  text += "</DIV></DIV>";
  out->write(text.c_str(), kPlainText);
}

bool brz9_menu_box::add_item(uint8_t language, const char* text, const char* href,
                             const char* click_script, const char* image, int row_type,
                             bool with_suffix, const char* suffix_class, const char* suffix_id) {
  toolbar_DIVs* row = add_row();
  if (row == nullptr) return false;
  if (image != nullptr) {
    row->add_image(image);
    // The class goes to the item added last, so each set_item_class must directly follow its add
    // call.
    row->set_item_class("mnupp_row_img");
  }
  // Types 1, 2 and 4 are plain text and ignore href and click_script. Any unlisted number, 0
  // included, gives the ordinary link.
  switch (row_type) {
    case 1:
      row->add_text(language, text, kNoRunClass);
      row->set_item_class("mnupp_row_atxt");
      break;
    case 2:
      row->add_text(language, text, kNoRunClass);
      row->set_item_class("mnupp_row_gtxt");
      break;
    case 3:
      row->add_link(language, text, href, click_script, kNoRunClass);
      row->set_item_class("mnupp_row_anch_hi");
      break;
    case 4:
      row->add_text(language, text, kNoRunClass);
      row->set_item_class("mnupp_row_atxt2");
      break;
    default:
      row->add_link(language, text, href, click_script, kNoRunClass);
      row->set_item_class("mnupp_row_anch");
      break;
  }
  if (with_suffix) {
    const std::string suffix = "<div style='display:inline' class='" +
                               html_escape(HtmlEscape::kHtmlAttr, suffix_class) + "' id='" +
                               html_escape(HtmlEscape::kHtmlAttr, suffix_id) + "'></div>";
    // Set after the switch, so that the suffix follows the text or link and not the image.
    row->set_item_suffix(suffix.c_str());
  }
  return true;
}

bool brz9_menu_box::add_input_row(bool password, uint8_t language, const char* caption,
                                  const char* input_name, const char* input_id) {
  toolbar_DIVs* row = add_row();
  if (row == nullptr) return false;
  row->add_text(language, caption, kNoRunClass);
  row->set_item_class("mnupp_row_hdr");
  row->add_text_input(input_name, 10, password, 0, nullptr, false, 0, nullptr);
  row->set_item_class("mnupp_row_inp");
  // The id is set once the field has been added, so it marks the input and not the caption.
  if (input_id != nullptr) row->set_item_id(input_id);
  return true;
}

bool brz9_menu_box::add_button_row(const char* button_name, uint8_t value_language,
                                   const char* value, const char* click_script) {
  toolbar_DIVs* row = add_row();
  if (row == nullptr) return false;
  row->add_button(button_name, value_language, value, click_script);
  row->set_item_class("mnupp_row_btn");
  // The name doubles as the element id, so it has to be unique on the page for scripts to find the
  // button.
  row->set_item_id(button_name);
  return true;
}
