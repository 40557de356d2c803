// The page parts of the super guide: its bars (the commands bar below, the page bars only when
// there is more than one page), its table and its content cells.
#include <cstring>

#include "engine/xmodule_abs.h"
#include "html/html_operator.h"
#include "lexicon/built_in_texts.h"
#include "pages/guide_cells.h"
#include "pages/guide_row.h"
#include "pages/super_guide.h"
#include "pages/super_guide_toolbar.h"

namespace {

// Writes the frame around the guide's rows and hands each row's content to a cell object. The
// navigator is written once above and once below the table, and the top argument decides which
// bars appear. The table's opening and closing tags come from separate calls, so head and tail
// must be called as a pair with the rows between them.
constexpr BuiltInText kSearchButton{"SEARCH_SGD", "найти"};
constexpr BuiltInText kFirstView{"INITIAL", "исходный вид"};

bool HasScript(const char* script) { return script != nullptr && script[0] != '\0'; }

}  // namespace

void brz9_2007_super_guide::write_navigator(HTML_Sream* context, OutputSream* out, bool top, int32_t /*first_position*/,
                                            int32_t /*last_position*/, int32_t /*total*/, const char* first_script,
                                            const char* previous_script, const char* next_script,
                                            const char* last_script) {
  if (!top) {
    char search_caption[256];
    char initial_caption[256];
    uint8_t search_language = 18;
    uint8_t initial_language = 18;
    // Each caption has its own language variable, because talk_text reports the language per text
    // and the two may differ.
    talk_text(kSearchButton, search_caption, sizeof search_caption, &search_language);
    talk_text(kFirstView, initial_caption, sizeof initial_caption, &initial_language);
    char search_script[kGuideScriptSize] = {};
    char initial_script[kGuideScriptSize] = {};
    command_script(search_script, sizeof search_script, "SEARCH_SGD", false, false);
    command_script(initial_script, sizeof initial_script, "INITIAL", false, false);
    Sguge_Tlbar commands(context, module_);
    commands.fill(search_language, search_caption, search_script, initial_language, initial_caption, initial_script);
    commands.write_and_clear(out);
  }
  // One usable script is enough for the page bar; when all four are null or empty, no bar is
  // written. This holds above and below the table alike.
  if (HasScript(first_script) || HasScript(previous_script) || HasScript(next_script) || HasScript(last_script)) {
    pgs_navigator pages(context, module_, top ? "pgtbT" : "pgtbB", "pgs_Tbar");
    pages.start();
    pages.add_arrows(first_script, previous_script, next_script, last_script);
    // The spacer needs a row to go into, so it is skipped when the bar has no current row.
    if (pages.current_row() != nullptr) pages.current_row()->add_spacer();
    pages.write_and_clear(out);
  }
}

void brz9_2007_super_guide::write_table_head(HTML_Sream* /*context*/, OutputSream* out) {
  html_Operator table("TABLE");
  table.set("CELLPADDING", "0");
  table.set("CELLSPACING", "0");
  table.set("BORDER", "0");
  table.set("CLASS", "SGuide_table");
  table.write_open(out, true);
}

void brz9_2007_super_guide::write_table_tail(HTML_Sream* /*context*/, OutputSream* out) {
  // A new operator serves here just for its closing tag; the attributes were written by
  // write_table_head.
  html_Operator table("TABLE");
  table.write_close(out, true);
}

bool brz9_2007_super_guide::write_content_cell(HTML_Sream* context, OutputSream* out, const guide_row& row) {
  // Zeroed so that a row without data behind it reaches the cell with an empty code, which belongs
  // to no group.
  char code[kSgdCodeSize] = {};
  if (data_ != nullptr) data_->item_code(row.node, code);
  // The guide passes itself along, which lets the cell ask it for scripts, captions and request
  // fields.
  TD_content_2 cell(context, module_, &row, code, this);
  cell.write(out);
  return true;
}
