// The content cells of a guide row: TD_content (the ordinary guides: the row's text with its
// found words marked, an optional link, delete button and translation) and TD_content_2 (the super
// guide's look: its icons, classes and paddings, no check box on its group rows; the super guide
// writes the content).
#ifndef BRZ_PAGES_GUIDE_CELLS_H_
#define BRZ_PAGES_GUIDE_CELLS_H_

#include <cstdint>

#include "html/guide_tree_cell.h"

class HTML_Sream;
class OutputSream;
class UNI_GUIDE_abs;
class brz9_2007_super_guide;
struct guide_row;

// The delete button of a row: an A of HREF "#" with the click script around the picture
// "kill_gditm.png" of the module's "pic" folder (ALT "kill!", class "kill_gditm").
void write_guide_kill_button(OutputSream* out, guide_file_url_abs* module, const char* script);

class TD_content : public td_content_abs {
 public:
  // The cell of the guide's row (neither owned; both outlive the cell), class "guide_td_CONTENT".
  TD_content(HTML_Sream* stream, UNI_GUIDE_abs* guide, const guide_row* row);
  // A SPAN "HLIGHT" (kind 2) or "SMALL" (kind 3) around the text, inside an A of the link script
  // when there is one; the delete button when the guide shows one; the translation DIV.
  void write_cell_content(HTML_Sream* context, OutputSream* out) override;

 private:
  UNI_GUIDE_abs* guide_;
  const guide_row* guide_row_;
};

// Size of a super guide code text.
inline constexpr int32_t kSuperGuideCodeSize = 64;

class TD_content_2 : public td_content_abs {
 public:
  // The super guide's cell of the row for the item's code (cut to 63 characters): level 1 + the
  // number of '.' (at most 24), group letter the code's first character.
  TD_content_2(HTML_Sream* stream, guide_file_url_abs* module, const guide_row* row, const char* code);
  // The same cell that writes its content for the super guide (not owned; it outlives the cell).
  TD_content_2(HTML_Sream* stream, guide_file_url_abs* module, const guide_row* row, const char* code,
               brz9_2007_super_guide* guide);

  // The super guide's controls of the row (pages/super_guide_cell.cc): the choose links and the
  // field-value box of the groups 'b', 'c', 'd'; elsewhere the text, the delete button of a
  // removable position and the PDS select of the products' sub-group. Nothing without the guide.
  void write_cell_content(HTML_Sream* context, OutputSream* out) override;

  // "lev_open_gr.png" at level 1, "lev_none.png" below.
  const char* leaf_icon() override;
  const char* class_nolevel_nocheck() override { return "SGd_NOLevNOChb"; }
  const char* class_nolevel_check() override { return "SGd_NOLevYesChb"; }
  const char* class_level_nocheck() override { return "SGd_YesLevNOChb"; }
  const char* class_level_check() override { return "SGd_YesLevYesChb"; }
  int32_t level_indent() override { return 16; }
  int32_t top_padding(uint8_t) override { return 0; }
  // 16 for the last row, else 10.
  int32_t bottom_padding(uint8_t last) override { return last != 0 ? 16 : 10; }
  bool hide_level_icon() override { return false; }
  // True at level 1 (the group rows).
  bool hide_check() override { return level_ == 1; }

  const char* code() const { return code_; }
  int32_t level() const { return level_; }
  char group() const { return code_[0]; }

 protected:
  const guide_row* guide_row_;

 private:
  // The delete button "kill_gditm(<code>)".
  void write_kill_button(OutputSream* out);
  // The DIV "sgd_PDS" with the select of the products' link kind.
  void write_pds_select(HTML_Sream* context, OutputSream* out);
  // The DIV "zone_KWDS" of the field values: search type select, text input and OK.
  void write_field_box(HTML_Sream* context, OutputSream* out);

  brz9_2007_super_guide* guide_ = nullptr;
  char code_[kSuperGuideCodeSize] = {};
  int32_t level_ = 1;
};

#endif  // BRZ_PAGES_GUIDE_CELLS_H_
