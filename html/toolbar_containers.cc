// Toolbar containers: tag-less and DIV lists, table rows and toolbar tables.
#include "html/toolbar_containers.h"

#include <string>

#include "text/log_file.h"

namespace {

// Looks only at the first character, so name must not be null. The name_ buffers passed here are
// filled by tb_copy_name, which turns a null name into an empty one.
const char* name_or_default(const char* name) {
  return name[0] != '\0' ? name : kToolbarDefaultName;
}

}  // namespace

toolbar_NOTAGs::toolbar_NOTAGs(HTML_Sream* stream, const char* toolbar_name)
    : tool_bar_info_abs(stream), html_element_abs(stream) {
  tb_copy_name(name_, toolbar_name, "toolbar name");
}

const char* toolbar_NOTAGs::name() { return name_or_default(name_); }

tbItem* toolbar_NOTAGs::create_item(HTML_Sream* stream, int16_t kind) {
  return new tbItem_NOTAG(stream, this, kind);
}

toolbar_DIVs::toolbar_DIVs(HTML_Sream* stream, const char* toolbar_name)
    : tool_bar_info_abs(stream), html_element_abs(stream) {
  tb_copy_name(name_, toolbar_name, "toolbar name");
}

const char* toolbar_DIVs::name() { return name_or_default(name_); }

tbItem* toolbar_DIVs::create_item(HTML_Sream* stream, int16_t kind) {
  return new tbItem_div(stream, this, kind);
}

toolbar_tr::toolbar_tr(HTML_Sream* stream, const char* toolbar_name)
    : tool_bar_info_abs(stream), tr_abs(stream) {
  tb_copy_name(name_, toolbar_name, "toolbar name");
}

const char* toolbar_tr::name() { return name_or_default(name_); }

tbItem* toolbar_tr::create_item(HTML_Sream* stream, int16_t kind) {
  return new tbItem_td(stream, this, kind);
}

toolbar_table_abs::toolbar_table_abs(HTML_Sream* stream, const char* table_name)
    : table_abs(stream) {
  tb_copy_name(name_, table_name, "toolbar table name");
  set_spacing(false, 0, 0);
}

toolbar_table_abs::~toolbar_table_abs() { clear_rows(); }

void toolbar_table_abs::reset_rows(bool first_row) {
  clear_rows();
  const char* css_class = class_name();
  // With a null or empty class, a CLASS set earlier is left as it is.
  if (css_class != nullptr && css_class[0] != '\0') set("CLASS", css_class);
  if (first_row) add_row();
}

toolbar_tr* toolbar_table_abs::add_row() {
  // last_row_ is an index, -1 for an empty table: with 128 rows it is 127, and 127 + 1 refuses the
  // next one.
  if (last_row_ + 1 >= kToolbarRowMax) {
    Brz_WriteToLogFile(
        (std::string("toolbar_table_abs ") + name_ + ": 128 rows, row refused").c_str());
    return nullptr;
  }
  // The number is taken before last_row_ grows, so the first row of table "menu" is "menu0". The
  // row's constructor cuts the whole name to 31 characters, number included.
  const std::string row_name = std::string(name_) + std::to_string(last_row_ + 1);
  toolbar_tr* row = new toolbar_tr(stream_, row_name.c_str());
  rows_[++last_row_] = row;
  current_row_ = row;
  return row;
}

void toolbar_table_abs::clear_rows() {
  for (; last_row_ >= 0; --last_row_) {
    // Emptied while the row is still a complete toolbar_tr: once its base destructor runs, a
    // delete_item overridden in the row class could no longer be reached.
    rows_[last_row_]->clear();
    delete rows_[last_row_];
    rows_[last_row_] = nullptr;
  }
  // It pointed at one of the rows just deleted.
  current_row_ = nullptr;
}

void toolbar_table_abs::write_content(OutputSream* out) {
  for (int32_t i = 0; i <= last_row_; ++i) rows_[i]->write(out);
}

toolbar_table_cls::toolbar_table_cls(HTML_Sream* stream, const char* table_name,
                                     const char* css_class)
    : toolbar_table_abs(stream, table_name), class_(css_class != nullptr ? css_class : "") {
  // Called here because class_name is still pure virtual in the base constructor and class_ is not
  // yet built there. The table starts without rows, so current_row is null until add_row.
  reset_rows(false);
}
