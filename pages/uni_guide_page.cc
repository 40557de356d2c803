// The page parts of a guide: the navigator bars (commands bar and page bar), the guide table and
// its rows (spacer row, code cell, content cell, additional columns).
#include <cstdio>
#include <string>

#include "engine/site_user.h"
#include "engine/xmodule_abs.h"
#include "html/element_writers.h"
#include "html/html_operator.h"
#include "html/uni_text.h"
#include "lexicon/built_in_texts.h"
#include "pages/guide_cells.h"
#include "pages/guide_row.h"
#include "pages/pgs_navigator.h"
#include "pages/uni_guide.h"

namespace {

constexpr BuiltInText kGuidePositions{"positions", "позиции"};
constexpr BuiltInText kGuideOf{"nav_tot", "из"};
constexpr char kSpace[] = "&nbsp;";

// Only opens the table. The closing tag is written by write_navigator for the bottom bar when
// there are additional columns, otherwise by write_table_tail.
void OpenGuideTable(OutputSream* out) {
  html_Operator table("TABLE");
  table.set("CELLPADDING", "0");
  table.set("CELLSPACING", "0");
  table.set("BORDER", "0");
  table.set("CLASS", "guide_table");
  table.write_open(out, true);
}

void CloseTag(OutputSream* out, const char* tag, bool line_end) {
  html_Operator element(tag);
  element.write_close(out, line_end);
}

}  // namespace

// With additional columns the bars are rows of the guide table itself: the top bar opens the table
// and the bottom bar closes it. Without them the bars stand outside, and write_table_head and
// write_table_tail do both. extra_columns must therefore give the same kind of answer throughout
// one page, or the table tags no longer pair up.
void UNI_GUIDE_abs::write_navigator(HTML_Sream* context, OutputSream* out, bool top, int32_t first_position,
                                    int32_t last_position, int32_t total, const char* first_script,
                                    const char* previous_script, const char* next_script, const char* last_script) {
  const int32_t columns = extra_columns();
  if (columns >= 0) {
    if (top) OpenGuideTable(out);
    html_Operator row("TR");
    row.write_open(out);
    html_Operator cell("TD");
    cell.set("CLASS", "gdTdTbar");
    // The bar spans the code and content cells, which leaves one cell for each additional column's
    // caption.
    if (show_code_column()) cell.set("COLSPAN", "2");
    cell.write_open(out);
  }
  pgs_navigator commands(context, module_, top ? "pgtbcT" : "pgtbcB", "pgs_TbarCmds");
  pgs_navigator pages(context, module_, top ? "pgtbT" : "pgtbB", "pgs_Tbar");
  auto write_commands = [&]() {
    commands.start();
    if (fill_commands_bar(&commands, top)) commands.write_and_clear(out);
  };
  // The commands bar lies on the outer side: above the page bar at the top of the list and below
  // it at the bottom.
  if (top) write_commands();
  const auto empty = [](const char* script) { return script == nullptr || script[0] == '\0'; };
  // All four scripts are empty when there is no other page to go to. Even then the page bar is
  // written unless hide_lone_navigator agrees to drop it, and the base answer is false.
  const bool lone = empty(first_script) && empty(previous_script) && empty(next_script) && empty(last_script);
  if (!(lone && hide_lone_navigator())) {
    pages.start();
    pages.add_arrows(first_script, previous_script, next_script, last_script);
    if (pages.begin_text()) {
      // The language is asked for after the text was loaded, so that it belongs to this text.
      // Without a user the built-in Russian default is written as language 18.
      const char* text = user_ != nullptr ? user_->load_text1(kGuidePositions.id, 18, BuiltInTextDefault(kGuidePositions))
                                          : BuiltInTextDefault(kGuidePositions);
      pages.add_run(user_ != nullptr ? user_->text1_language() : 18, text, nullptr);
      pages.add_markup(kSpace, nullptr);
      char numbers[64];
      std::snprintf(numbers, sizeof numbers, "%d..%d", static_cast<int>(first_position),
                    static_cast<int>(last_position));
      pages.add_run(2, numbers, kNavNumberClass);
      pages.add_markup(kSpace, nullptr);
      text = user_ != nullptr ? user_->load_text1(kGuideOf.id, 18, BuiltInTextDefault(kGuideOf))
                              : BuiltInTextDefault(kGuideOf);
      pages.add_run(user_ != nullptr ? user_->text1_language() : 18, text, nullptr);
      pages.add_markup(kSpace, nullptr);
      std::snprintf(numbers, sizeof numbers, "%d", static_cast<int>(total));
      pages.add_run(2, numbers, kNavNumberClass);
      pages.add_markup(kSpace, nullptr);
      pages.add_markup(kSpace, nullptr);
      // Either the row or its item may be missing, so both are tested before the class is named.
      tbItem* item = pages.current_row() != nullptr ? pages.current_row()->current_item() : nullptr;
      if (item != nullptr) tb_copy_name(item->css_class, "pgs_TbarTxt", "pgs_TbarTxt");
    }
    pages.write_and_clear(out);
  }
  if (!top) write_commands();
  // The bar's cell and row were opened by the block at the start and have to be closed here under
  // the same condition.
  if (columns >= 0) {
    CloseTag(out, "TD", false);
    // The last index is included: with columns at 1 two captions are written. Language and caption
    // are preset on each turn, so a column_caption that writes nothing gives an empty cell and not
    // the previous caption.
    for (int32_t column = 0; column <= columns; ++column) {
      uint8_t language = 2;
      char caption[kGuideCaptionSize] = {};
      column_caption(column, &language, caption);
      html_Operator cell("TD");
      cell.set("CLASS", "gdTdTbar_ec");
      cell.write_open(out);
      uniText text(context, language, caption, kNoRunClass);
      text.write(out);
      cell.write_close(out);
    }
    CloseTag(out, "TR", true);
    // After the top bar the table stays open for the rows.
    if (!top) CloseTag(out, "TABLE", true);
  }
}

void UNI_GUIDE_abs::write_table_head(HTML_Sream*, OutputSream* out) {
  // With additional columns write_navigator has opened the table already; opening it here too
  // would nest a second one.
  if (extra_columns() < 0) OpenGuideTable(out);
}

void UNI_GUIDE_abs::write_table_tail(HTML_Sream*, OutputSream* out) {
  if (extra_columns() < 0) CloseTag(out, "TABLE", true);
}

void UNI_GUIDE_abs::write_row(HTML_Sream* context, OutputSream* out, const guide_row& row) {
  const int32_t columns = extra_columns();
  const bool code_column = show_code_column();
  const bool markup = cells_are_markup();
  if (row.first_row != 0) {
    html_Operator spacer_row("TR");
    spacer_row.write_open(out);
    // One spacer for each cell of the line below: with a code column and columns at 1 this is 1 +
    // 1 + 2 = 4.
    const int32_t spacers = (code_column ? 1 : 0) + 1 + (columns >= 0 ? columns + 1 : 0);
    for (int32_t i = 0; i < spacers; ++i) {
      td_ESpaceFixed spacer(context);
      spacer.set_bgcolor(0);
      spacer.set_width("2");
      spacer.set_height("8");
      spacer.set_nowrap(true);
      spacer.write(out);
    }
    spacer_row.write_close(out, true);
  }
  html_Operator line("TR");
  line.write_open(out);
  if (code_column) {
    html_Operator cell("TD");
    cell.set("CLASS", "guide_td_CODE");
    cell.write_open(out);
    // Markup must not pass through the text constructor, which would escape it, so the run starts
    // empty and the code is added as it stands. A guide that answers true to cells_are_markup has
    // to escape any plain text in its cells itself.
    uniText code(context, row.code_language, markup ? "" : row.code.c_str(), kNoRunClass);
    if (markup) code.add_markup(row.code_language, row.code.c_str());
    code.write(out);
    cell.write_close(out);
  }
  // Built even when write_content_cell writes the cell itself, because its paddings are needed for
  // the additional columns.
  TD_content content(context, this, &row);
  if (!write_content_cell(context, out, row)) content.write(out);
  // The second bound keeps the index inside row.columns when a guide names a higher last column.
  for (int32_t column = 0; column <= columns && column < kGuideColumns; ++column) {
    html_Operator cell("TD");
    cell.set("CLASS", "gdAddCol");
    char style[64];
    // Top and bottom padding come from the content cell, by the same first and last row flags, so
    // the additional cells line up with it. Paddings of 4 and 6 give "padding:4 3 6 3px;".
    std::snprintf(style, sizeof style, "padding:%d 3 %d 3px;", static_cast<int>(content.top_padding(row.first_row)),
                  static_cast<int>(content.bottom_padding(row.last_row)));
    cell.set("STYLE", style);
    cell.write_open(out);
    uniText text(context, row.columns[column].language, markup ? "" : row.columns[column].text, kNoRunClass);
    if (markup) text.add_markup(row.columns[column].language, row.columns[column].text);
    text.write(out);
    cell.write_close(out);
  }
  line.write_close(out, true);
}
