// The texts of one guide line for writing (list_item_content, filled by the guide) and the row
// built from a line and its content (guide_row: lines text, check box, open/close command and
// script, texts, additional columns), which the row writer and the content cells read.
#ifndef BRZ_PAGES_GUIDE_ROW_H_
#define BRZ_PAGES_GUIDE_ROW_H_

#include <cstdint>
#include <string>

#include "html/guide_tree_cell.h"
#include "pages/guide_line.h"

class htm_list;

inline constexpr int32_t kGuideCodeSize = 128;
inline constexpr int32_t kGuideTextSize = 8192;
inline constexpr int32_t kGuideColumns = 8;
inline constexpr int32_t kGuideColumnTextSize = 48;
// The open states of a row.
inline constexpr int16_t kRowClosed = 1;
inline constexpr int16_t kRowOpen = 2;
inline constexpr int16_t kRowNoChildren = 3;

struct guide_column {
  uint8_t language = 2;
  char text[kGuideColumnTextSize] = {};
};

struct list_item_content {
  explicit list_item_content(int32_t kind_value) : kind(kind_value) {}
  // Empties the texts, sets level 1 and no columns for the next line; languages stay.
  void reset(const guide_line& next);

  int32_t kind;
  guide_line line;
  int16_t level = 1;
  uint8_t code_language = 2;
  char code[kGuideCodeSize] = {};
  uint8_t text_language = 2;
  char text[kGuideTextSize] = {};
  char link_script[kGuideTextSize] = {};
  uint8_t translation_language = 2;
  char translation[kGuideTextSize] = {};
  guide_column columns[kGuideColumns];
  int32_t last_column = -1;
};

// "1" at position k-1 for every level k (1..24) whose bit is set in the mask, "0" elsewhere, with
// the trailing "0" characters removed.
std::string guide_lines_text(uint32_t mask);

struct guide_row {
  // The row of the line and its content; scripts from the list's command_script.
  guide_row(htm_list* list, const list_item_content& content, bool first, bool last);
  guide_row(const guide_row&) = delete;
  guide_row& operator=(const guide_row&) = delete;

  int32_t node;
  int32_t level;
  int32_t kind;
  std::string lines;
  uint8_t has_checkbox;
  std::string checkbox_name;
  uint8_t checked;
  uint8_t code_language;
  std::string code;
  int16_t open_state;
  std::string open_command;
  std::string open_script;
  uint8_t text_language;
  std::string text;
  std::string link_script;
  uint8_t translation_language;
  std::string translation;
  guide_column columns[kGuideColumns];
  int32_t last_column;
  uint8_t first_row;
  uint8_t last_row;
  // What the tree cell reads (pointing into the texts above).
  guide_row_record cell;
};

#endif  // BRZ_PAGES_GUIDE_ROW_H_
