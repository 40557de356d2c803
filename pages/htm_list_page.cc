// Writing the loaded page of a guide list: the page bars, the table of its lines and the hidden
// fields that bring the page back with the next request.
#include <cstdio>
#include <memory>

#include "html/field_writers.h"
#include "pages/guide_row.h"
#include "pages/htm_list.h"

void htm_list::write_page(HTML_Sream* context, OutputSream* out) {
  if (!has_list_ && !take_request_list_id()) return;
  if (!open_list()) return;
  // A list without lines still shows its bars and its table, and brings its id back.
  if (load_page(page_command_ < 0 ? kPageKeep : page_command_) || header_.last < 0) write_list_page(context, out);
  close_long_list();
}

void htm_list::write_list_page(HTML_Sream* context, OutputSream* out) {
  const int32_t count = page_count_;
  const int32_t first = count == 0 ? 0 : header_.first;
  const int32_t last = header_.last;
  // The positions shown: first..last of the page, 0..0 when there is none.
  const int32_t first_position = count == 0 ? 0 : first + 1;
  char scripts[4][kGuideScriptSize] = {};
  if (first != 0) {
    command_script(scripts[0], kGuideScriptSize, "IpLLFirstPg", true, false);
    command_script(scripts[1], kGuideScriptSize, "IpLLPrevPg", true, false);
  }
  if (first + count - 1 < last) {
    command_script(scripts[2], kGuideScriptSize, "IpLLNextPg", true, false);
    command_script(scripts[3], kGuideScriptSize, "IpLLLastPg", true, false);
  }
  write_navigator(context, out, true, first_position, first + count, last + 1, scripts[0], scripts[1], scripts[2],
                  scripts[3]);
  write_table_head(context, out);
  auto content = std::make_unique<list_item_content>(header_.kind);
  for (int32_t i = 0; i < count; ++i) {
    content->reset(page_line(i));
    if (!fill_content(content.get())) continue;
    const guide_row row(this, *content, i == 0, i == count - 1);
    write_row(context, out, row);
  }
  write_table_tail(context, out);
  write_navigator(context, out, false, first_position, first + count, last + 1, scripts[0], scripts[1], scripts[2],
                  scripts[3]);
  char number[16];
  std::snprintf(number, sizeof number, "%x", static_cast<unsigned>(list_id_));
  write_hidden_field(out, "LSID", number);
  std::snprintf(number, sizeof number, "%x", static_cast<unsigned>(first));
  write_hidden_field(out, "FITM", number);
  std::snprintf(number, sizeof number, "%x", static_cast<unsigned>(count));
  write_hidden_field(out, "ITMOP", number);
  write_hidden_field(out, "vsr_StrID", store_id_text());
  after_page(out);
}
