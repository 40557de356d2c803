// The content cells of the guide rows.
#include "pages/guide_cells.h"

#include <cstdio>
#include <cstring>

#include "engine/xmodule_abs.h"
#include "html/html_operator.h"
#include "html/uni_text.h"
#include "pages/guide_line.h"
#include "pages/guide_row.h"
#include "pages/uni_guide.h"
#include "text/str_copy.h"

// Writes the HTML inside the content cells of guide rows. Both cell classes hand the base a
// pointer to the row's cell record and keep the row pointer, so the row must stay alive until the
// cell is written. TD_content writes link, text, delete button and translation in that order,
// passing the guide's script for the button to write_guide_kill_button, where a null module gives
// an empty picture address. TD_content_2 derives its level from the item's code, and the level
// then decides its icon and whether a check box may show.
void write_guide_kill_button(OutputSream* out, guide_file_url_abs* module, const char* script) {
  html_Operator kill("A");
  kill.set("HREF", "#");
  kill.set("onClick", script);
  kill.write_open(out);
  html_Operator image("IMG");
  image.set("SRC", module != nullptr ? module->file_url("kill_gditm.png", "pic") : "");
  image.set("VSPACE", "0");
  image.set("HSPACE", "0");
  image.set("ALT", "kill!");
  image.set("CLASS", "kill_gditm");
  image.write_open(out);
  kill.write_close(out);
}

TD_content::TD_content(HTML_Sream* stream, UNI_GUIDE_abs* guide, const guide_row* row)
    : td_content_abs(stream, guide->module(), &row->cell, "guide_td_CONTENT"), guide_(guide), guide_row_(row) {}

void TD_content::write_cell_content(HTML_Sream* context, OutputSream* out) {
  const guide_row& row = *guide_row_;
  const char* span_class = row.kind == 2 ? "HLIGHT" : (row.kind == 3 ? "SMALL" : nullptr);
  html_Operator anchor("A");
  const bool linked = !row.link_script.empty();
  if (linked) {
    anchor.set("HREF", "#");
    anchor.set("onClick", row.link_script.c_str());
    anchor.write_open(out);
  }
  html_Operator span("SPAN");
  if (span_class != nullptr) {
    span.set("CLASS", span_class);
    span.write_open(out);
  }
  uniText text(context, row.text_language, row.text.c_str(), kNoRunClass);
  // The marks must be set before the text is written; the translation below gets none.
  guide_->mark_found_words(&text);
  text.write(out);
  if (span_class != nullptr) span.write_close(out);
  // The link ends before the delete button, which is an A of its own, since HTML does not allow
  // one anchor inside another.
  if (linked) anchor.write_close(out);
  if (guide_->show_delete_button()) {
    char command[48];
    // Node 15 gives "kill_itm(15)".
    std::snprintf(command, sizeof command, "kill_itm(%d)", static_cast<int>(row.node));
    char script[kGuideScriptSize];
    guide_->command_script(script, sizeof script, command, true, true);
    write_guide_kill_button(out, module_, script);
  }
  // Language 0 means the row has no translation, whatever its translation text holds.
  if (row.translation_language != 0) {
    html_Operator div("DIV");
    div.set("CLASS", "transl");
    div.write_open(out);
    uniText translation(context, row.translation_language, row.translation.c_str(), kNoRunClass);
    translation.write(out);
    div.write_close(out);
  }
}

// A null row is accepted and gives the base a null cell record.
TD_content_2::TD_content_2(HTML_Sream* stream, guide_file_url_abs* module, const guide_row* row, const char* code)
    : td_content_abs(stream, module, row != nullptr ? &row->cell : nullptr, "SGuide_td_CONTENT"), guide_row_(row) {
  StrCheckCopy(code_, code != nullptr ? code : "", sizeof code_);
  int32_t dots = 0;
  // The dots are counted in the cut copy, so dots past the cut do not deepen the level: "b.12.3"
  // has two dots and gets level 3.
  for (const char* c = code_; *c != '\0'; ++c) dots += *c == '.' ? 1 : 0;
  level_ = guide_level(1 + dots);
}

TD_content_2::TD_content_2(HTML_Sream* stream, guide_file_url_abs* module, const guide_row* row, const char* code,
                           brz9_2007_super_guide* guide)
    : TD_content_2(stream, module, row, code) {
  guide_ = guide;
}

const char* TD_content_2::leaf_icon() {
  if (level_ != 1) return td_content_abs::leaf_icon();
  return module_ != nullptr ? module_->file_url("lev_open_gr.png", "pic") : "";
}
