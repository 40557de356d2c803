// The guide-tree cell: style, level icon, check box and the content DIV.
#include "html/guide_tree_cell.h"

#include <cstdio>
#include <string>

#include "html/html_operator.h"
#include "platform/file_system.h"
#include "text/log_file.h"

namespace {

// Writes one guide row as a TD, taking its data from the row record and its icons, classes and
// spacing from virtual methods. The inherited write calls before_write first, which fills the
// inline style while the start tag is still to come, and then write_content, which puts out the
// icon, the check box and a DIV around the derived cell's own content. Picture addresses come from
// the module; module and row are only pointed to, so both must live until writing ends.
constexpr char kPictureFolder[] = "pic";

bool has_text(const char* text) { return text != nullptr && text[0] != '\0'; }

// An IMG of SRC, BORDER "0", VSPACE "0", HSPACE "0" and an empty ALT.
void set_icon(html_Operator* image, const char* src) {
  image->set("SRC", src != nullptr ? src : "");
  image->set("BORDER", "0");
  image->set("VSPACE", "0");
  image->set("HSPACE", "0");
  image->set("ALT", "");
}

}  // namespace

td_content_abs::td_content_abs(HTML_Sream* stream, guide_file_url_abs* module,
                               const guide_row_record* row, const char* css_class)
    : td_abs(stream, nullptr, css_class), module_(module), row_(row) {}

const char* td_content_abs::pic(const char* file) {
  // The module's address holds only until its next call, so it must be used or copied before
  // another picture is asked for.
  return module_ != nullptr ? module_->file_url(file, kPictureFolder) : "";
}

const char* td_content_abs::open_icon() { return pic("lev_open.png"); }
const char* td_content_abs::close_icon() { return pic("lev_close.png"); }
const char* td_content_abs::leaf_icon() { return pic("lev_none.png"); }
const char* td_content_abs::unchecked_icon() { return pic("chc_empt.png"); }
const char* td_content_abs::level_icon_class() { return "Gd_Lvl_img"; }
const char* td_content_abs::checkbox_class() { return "Gd_chbox"; }
const char* td_content_abs::class_nolevel_nocheck() { return "Gd_NOLevNOChb"; }
const char* td_content_abs::class_nolevel_check() { return "Gd_NOLevYesChb"; }
const char* td_content_abs::class_level_nocheck() { return "Gd_YesLevNOChb"; }
const char* td_content_abs::class_level_check() { return "Gd_YesLevYesChb"; }

bool td_content_abs::picture_url(char* buffer, const char* name) {
  // Emptied first, so the buffer holds a valid empty text when the name is refused.
  buffer[0] = '\0';
  const std::string file = std::string(name != nullptr ? name : "") + ".png";
  // The name is checked before an address is made of it, because before_write puts that address
  // unquoted inside url( ).
  if (!brz::fs::IsPlainName(file.c_str())) {
    Brz_WriteToLogFile(("td_content_abs: picture name refused: " + file).c_str());
    return false;
  }
  const int written = std::snprintf(buffer, kGuidePictureUrlSize, "%s", pic(file.c_str()));
  // A result of 260 or more means the address was cut; 259 characters are the longest that fit.
  if (written < 0 || written >= kGuidePictureUrlSize) {
    buffer[0] = '\0';
    Brz_WriteToLogFile(("td_content_abs: picture address too long: " + file).c_str());
    return false;
  }
  return true;
}

int32_t td_content_abs::level_indent() { return 16; }
int32_t td_content_abs::top_padding(uint8_t) { return 0; }
int32_t td_content_abs::bottom_padding(uint8_t flag) { return flag != 0 ? 16 : 4; }
bool td_content_abs::hide_level_icon() { return false; }
bool td_content_abs::hide_check() { return false; }

void td_content_abs::before_write(OutputSream*) {
  // The inline style only grows, so a second write of the same cell would add background and
  // padding again without this flag.
  if (styled_ || row_ == nullptr) return;
  styled_ = true;
  if (has_text(row_->background)) {
    char address[kGuidePictureUrlSize];
    if (picture_url(address, row_->background)) {
      add("background", ("url(" + std::string(address) + ") repeat-y left").c_str());
    }
  }
  // The top level has no indent, and a level of 0 or below is treated like it.
  const int32_t levels = row_->level > 1 ? row_->level - 1 : 0;
  // Added even when the picture was refused. With the base hooks, level 3 and no spacing flags
  // give "padding:0 0 4px 32px;", the left side being 16 x 2.
  add_padding(top_padding(row_->top_spacing), 0, bottom_padding(row_->bottom_spacing),
              level_indent() * levels, "px");
}

void td_content_abs::write_content(OutputSream* out) {
  if (out == nullptr || row_ == nullptr) return;
  bool level_written = false;
  bool check_written = false;
  if (!hide_level_icon()) {
    // A kind other than the three leaves the address empty; the IMG is written all the same and
    // counts as a level icon.
    const char* icon = "";
    if (row_->icon_kind == kGuideIconOpen) icon = open_icon();
    if (row_->icon_kind == kGuideIconClosed) icon = close_icon();
    if (row_->icon_kind == kGuideIconLeaf) icon = leaf_icon();
    html_Operator image("IMG");
    set_icon(&image, icon);
    image.set("CLASS", level_icon_class());
    if (row_->icon_click != nullptr) {
      image.set("STYLE", "cursor:pointer;");
      image.set("onClick", row_->icon_click);
    }
    image.write_open(out);
    level_written = true;
  }
  if (!hide_check()) {
    if (row_->has_checkbox != 0) {
      html_Operator input("INPUT");
      input.set("TYPE", "CHECKBOX");
      input.set("NAME", row_->checkbox_name != nullptr ? row_->checkbox_name : "");
      input.set("VALUE", "ok");
      input.set("CLASS", checkbox_class());
      if (row_->checked != 0) input.set("CHECKED", nullptr);
      input.write_open(out);
    } else {
      // A row without a check box gets a picture of the same class in its place, so both cases
      // count as a written check for the DIV class below.
      html_Operator image("IMG");
      set_icon(&image, unchecked_icon());
      image.set("CLASS", checkbox_class());
      image.write_open(out);
    }
    check_written = true;
  }
  // The class follows what was written, not the row's fields: with neither part hidden it is
  // class_level_check, with both hidden class_nolevel_nocheck.
  const char* div_class = level_written ? (check_written ? class_level_check() : class_level_nocheck())
                                        : (check_written ? class_nolevel_check() : class_nolevel_nocheck());
  html_Operator div("DIV");
  div.set("CLASS", div_class);
  div.write_open(out);
  write_cell_content(stream_, out);
  div.write_close(out);
}
