// The containers of toolbar items: the item classes by wrapper tag (none, DIV, TD), the tag-less and
// DIV lists, the table row (toolbar_tr) and the toolbar table of up to 128 rows.
#ifndef BRZ_HTML_TOOLBAR_CONTAINERS_H_
#define BRZ_HTML_TOOLBAR_CONTAINERS_H_

#include <cstdint>
#include <string>

#include "html/element_writers.h"
#include "html/toolbar_items.h"

class HTML_Sream;

// Most rows a toolbar table holds.
inline constexpr int32_t kToolbarRowMax = 128;

// An item without a wrapper tag: only its content is written (its CLASS and WIDTH do not appear).
class tbItem_NOTAG : public tbItem {
 public:
  tbItem_NOTAG(HTML_Sream* stream, tool_bar_info_abs* toolbar, int16_t kind)
      : tbItem(stream, toolbar, nullptr, kind) {}
};

// An item in a DIV.
class tbItem_div : public tbItem {
 public:
  tbItem_div(HTML_Sream* stream, tool_bar_info_abs* toolbar, int16_t kind)
      : tbItem(stream, toolbar, "DIV", kind) {}
};

// An item in a TD.
class tbItem_td : public tbItem {
 public:
  tbItem_td(HTML_Sream* stream, tool_bar_info_abs* toolbar, int16_t kind)
      : tbItem(stream, toolbar, "TD", kind) {}
};

// Items written back to back with no wrapper.
class toolbar_NOTAGs : public tool_bar_info_abs, public html_element_abs {
 public:
  // The name (null: empty) is cut to 31 characters.
  toolbar_NOTAGs(HTML_Sream* stream, const char* toolbar_name);
  // The name, or "UNN32" when it is empty.
  const char* name() override;
  tbItem* create_item(HTML_Sream* stream, int16_t kind) override;
  // Each item in order.
  void write_content(OutputSream* out) override { write_items(out); }

 private:
  char name_[kTbNameSize] = {};
};

// Items each in its own DIV.
class toolbar_DIVs : public tool_bar_info_abs, public html_element_abs {
 public:
  toolbar_DIVs(HTML_Sream* stream, const char* toolbar_name);
  const char* name() override;
  tbItem* create_item(HTML_Sream* stream, int16_t kind) override;
  void write_content(OutputSream* out) override { write_items(out); }

 private:
  char name_[kTbNameSize] = {};
};

// A TR of items each in its own TD.
class toolbar_tr : public tool_bar_info_abs, public tr_abs, public tds_info_abs {
 public:
  toolbar_tr(HTML_Sream* stream, const char* toolbar_name);
  // Deletes the items (not the TR's attributes).
  using tool_bar_info_abs::clear;
  const char* name() override;
  tbItem* create_item(HTML_Sream* stream, int16_t kind) override;
  void write_content(OutputSream* out) override { write_items(out); }
  // The number of items.
  int32_t cell_count() override { return item_count(); }

 private:
  char name_[kTbNameSize] = {};
};

// A TABLE (CELLPADDING "0", CELLSPACING "0", BORDER "0") of toolbar rows.
class toolbar_table_abs : public table_abs {
 public:
  toolbar_table_abs(HTML_Sream* stream, const char* table_name);
  ~toolbar_table_abs() override;

  // The CSS class of the table.
  virtual const char* class_name() = 0;

  // Deletes the rows, sets CLASS to class_name (when not empty) and adds one row with the flag.
  void reset_rows(bool first_row);
  // Adds a row named "<table name><row number from 0>" and makes it current; null (logged) when
  // the table holds kToolbarRowMax rows.
  toolbar_tr* add_row();
  // Clears every row's items and deletes the rows, the last first.
  void clear_rows();

  // Each row's TR in order.
  void write_content(OutputSream* out) override;

  int32_t row_count() const { return last_row_ + 1; }
  toolbar_tr* current_row() const { return current_row_; }
  const char* table_name() const { return name_; }

 private:
  char name_[kTbNameSize] = {};
  toolbar_tr* rows_[kToolbarRowMax] = {};
  int32_t last_row_ = -1;
  toolbar_tr* current_row_ = nullptr;
};

// A toolbar table with the class given at construction; CLASS is set at once.
class toolbar_table_cls : public toolbar_table_abs {
 public:
  toolbar_table_cls(HTML_Sream* stream, const char* table_name, const char* css_class);
  const char* class_name() override { return class_.c_str(); }

 private:
  std::string class_;
};

#endif  // BRZ_HTML_TOOLBAR_CONTAINERS_H_
