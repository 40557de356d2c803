// The guide row built from a line and its content.
#include "pages/guide_row.h"

#include <cstdio>
#include <cstring>

#include "pages/htm_list.h"

// Turns a guide line and its texts into the row that the cells read. The reset readies the same
// large buffers for another line by ending each text at its first byte. The row constructor then
// copies the texts into strings of its own, adds the check box name and the open/close script, and
// last points the cell record into those strings. These pointers are why the row cannot be copied.
void list_item_content::reset(const guide_line& next) {
  line = next;
  level = 1;
  code[0] = '\0';
  text[0] = '\0';
  link_script[0] = '\0';
  translation[0] = '\0';
  for (guide_column& column : columns) column.text[0] = '\0';
  last_column = -1;
}

// Mask 5 gives "101", mask 2 gives "01" and mask 0 gives the empty text; bits above the 24th are
// ignored.
std::string guide_lines_text(uint32_t mask) {
  std::string text(kGuideMaxLevels, '0');
  for (int32_t k = 1; k <= kGuideMaxLevels; ++k) {
    if ((mask & (1u << (k - 1))) != 0) text[static_cast<size_t>(k - 1)] = '1';
  }
  const size_t end = text.find_last_of('1');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

namespace {

// strnlen stops at the buffer's size, so a text that fills its buffer without a terminating zero
// is not read past its end.
std::string Bounded(const char* text, size_t size) {
  if (text == nullptr) return std::string();
  return std::string(text, strnlen(text, size));
}

}  // namespace

guide_row::guide_row(htm_list* list, const list_item_content& content, bool first, bool last)
    : node(content.line.node),
      level(guide_level(content.level)),
      kind(content.line.kind),
      lines(guide_lines_text(content.line.lines_mask)),
      has_checkbox(content.line.has_checkbox),
      checked(content.line.checked),
      code_language(2),
      code("&nbsp;"),
      open_state(content.line.can_open == 0 ? kRowNoChildren : (content.line.open != 0 ? kRowOpen : kRowClosed)),
      text_language(content.text_language),
      text(Bounded(content.text, sizeof content.text)),
      link_script(Bounded(content.link_script, sizeof content.link_script)),
      translation_language(content.translation_language),
      translation(Bounded(content.translation, sizeof content.translation)),
      last_column(content.last_column < kGuideColumns ? content.last_column : kGuideColumns - 1),
      first_row(first ? 1 : 0),
      last_row(last ? 1 : 0) {
  char name[32];
  // Node 42 gives "BRZCHC00000042". htm_list::store_checks builds the same name to find the tick
  // in the request, so both formats must change together.
  std::snprintf(name, sizeof name, "BRZCHC%.8d", static_cast<int>(node));
  checkbox_name = name;
  // The buffer is used again and keeps the open/close command, which command_script takes below.
  std::snprintf(name, sizeof name, "OPNCLOS%.8d", static_cast<int>(node));
  open_command = name;
  // Without a code column the row keeps language 2 and the "&nbsp;" set above.
  if (list->show_code_column()) {
    code_language = content.code_language;
    code = Bounded(content.code, 63);
  }
  if (open_state != kRowNoChildren) {
    char script[kGuideScriptSize];
    if (list->command_script(script, sizeof script, name, true, false)) open_script = script;
  }
  for (int32_t i = 0; i < kGuideColumns; ++i) {
    columns[i].language = content.columns[i].language;
    std::memcpy(columns[i].text, content.columns[i].text, kGuideColumnTextSize);
    columns[i].text[kGuideColumnTextSize - 1] = '\0';
  }
  // The cell is filled last because it holds raw pointers into the strings; changing one of these
  // strings afterwards could leave its pointer dangling.
  cell.level = level;
  cell.background = lines.c_str();
  cell.has_checkbox = has_checkbox;
  cell.checkbox_name = checkbox_name.c_str();
  cell.checked = checked;
  cell.icon_kind = open_state;
  cell.icon_click = open_script.empty() ? nullptr : open_script.c_str();
  cell.top_spacing = first_row;
  cell.bottom_spacing = last_row;
}
