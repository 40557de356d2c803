// The cell of one guide-tree row: td_content_abs, a TD bound to a guide row record, with a level
// icon (open, closed, leaf), a check box or its empty picture, an indent by tree level, an optional
// background picture and the row's own content. Every icon, class and spacing is a hook that a
// guide may change.
#ifndef BRZ_HTML_GUIDE_TREE_CELL_H_
#define BRZ_HTML_GUIDE_TREE_CELL_H_

#include <cstdint>

#include "html/element_writers.h"
#include "html/output_sream.h"

class HTML_Sream;

// Size of a picture address buffer.
inline constexpr int kGuidePictureUrlSize = 260;

// The level icon kinds of a row.
inline constexpr int16_t kGuideIconOpen = 1;
inline constexpr int16_t kGuideIconClosed = 2;
inline constexpr int16_t kGuideIconLeaf = 3;

// What the cell needs of the module: the address of a file in one of its folders.
class guide_file_url_abs {
 public:
  // The address of the file in the folder ("pic" for pictures), valid until the next call; never
  // null.
  virtual const char* file_url(const char* file, const char* folder) = 0;

 protected:
  ~guide_file_url_abs() = default;
};

// The fields of a guide row that its cell reads. Texts are not owned; null counts as empty.
struct guide_row_record {
  int32_t level = 1;                    // tree level, 1 = top
  const char* background = nullptr;     // background picture name without ".png"; empty = none
  uint8_t has_checkbox = 0;
  const char* checkbox_name = nullptr;
  uint8_t checked = 0;
  int16_t icon_kind = 0;                // kGuideIconOpen, kGuideIconClosed, kGuideIconLeaf
  const char* icon_click = nullptr;     // onClick of the level icon; null = none
  uint8_t top_spacing = 0;
  uint8_t bottom_spacing = 0;
};

class td_content_abs : public td_abs {
 public:
  // A TD of the class (null: none) for the row; module and row are not owned and must outlive the
  // cell.
  td_content_abs(HTML_Sream* stream, guide_file_url_abs* module, const guide_row_record* row,
                 const char* css_class);

  // The row's own content, written inside the cell's DIV.
  virtual void write_cell_content(HTML_Sream* context, OutputSream* out) = 0;
  // Addresses of "lev_open.png", "lev_close.png", "lev_none.png" and "chc_empt.png" in "pic".
  virtual const char* open_icon();
  virtual const char* close_icon();
  virtual const char* leaf_icon();
  virtual const char* unchecked_icon();
  // "Gd_Lvl_img", "Gd_chbox", "Gd_NOLevNOChb", "Gd_NOLevYesChb", "Gd_YesLevNOChb",
  // "Gd_YesLevYesChb".
  virtual const char* level_icon_class();
  virtual const char* checkbox_class();
  virtual const char* class_nolevel_nocheck();
  virtual const char* class_nolevel_check();
  virtual const char* class_level_nocheck();
  virtual const char* class_level_check();
  // Copies the address of "<name>.png" in "pic" into buffer (kGuidePictureUrlSize bytes); false
  // (buffer empty, logged) when the name is not a plain picture name (letters, digits, "_", "-",
  // "." ) or the address does not fit.
  virtual bool picture_url(char* buffer, const char* name);
  // 16 pixels a level.
  virtual int32_t level_indent();
  // 0.
  virtual int32_t top_padding(uint8_t flag);
  // 16 with the flag, else 4.
  virtual int32_t bottom_padding(uint8_t flag);
  // false.
  virtual bool hide_level_icon();
  virtual bool hide_check();

  // The background "url(<picture>) repeat-y left" when the row has a picture, and the padding:
  // top, 0, bottom, level_indent x (level - 1) (never below 0), in "px"; added on the first write
  // only.
  void before_write(OutputSream* out) override;
  // The level icon IMG (with a pointer cursor and onClick when the row has a click script), the
  // check box INPUT or the unchecked IMG, then a DIV of the class for what was written holding
  // write_cell_content.
  void write_content(OutputSream* out) override;

  const guide_row_record* row() const { return row_; }

 protected:
  guide_file_url_abs* module_;

 private:
  // The address of a picture file in "pic"; "" without a module.
  const char* pic(const char* file);

  const guide_row_record* row_;
  bool styled_ = false;
};

#endif  // BRZ_HTML_GUIDE_TREE_CELL_H_
