// co_profile_rubric: one rubric block of a company's product lines on the profile: the rubric's
// line (the head) and up to 256 product lines under it, written as DIV "rb_<code>" holding a table
// whose first row opens or closes the block in place (OPEN_co_rub / CLOSE_co_rub through the
// sticker) and, while open, one row per product line. A block without a head writes nothing.
#ifndef BRZ_PAGES_CO_PROFILE_RUBRIC_H_
#define BRZ_PAGES_CO_PROFILE_RUBRIC_H_

#include <cstdint>
#include <string>
#include <vector>

#include "html/element_writers.h"
#include "model/co_info_product_line.h"

class brz9_co_info;
class co_profile_site_abs;

class co_profile_rubric : public html_element_abs {
 public:
  // Most product lines under one rubric; further ones are dropped with a log line.
  static constexpr int32_t kMaxChildren = 256;

  // A block of the company (map index) as loaded into the facade; none of them owned.
  co_profile_rubric(co_profile_site_abs* site, HTML_Sream* stream, int32_t company,
                    brz9_co_info* info);
  ~co_profile_rubric() override;

  // The line becomes the head; the children emptied, the open flag set as given.
  void set_head(const co_product_line& line, bool open);
  // The line appended as the next child; false (logged) when the block holds kMaxChildren.
  bool add_rubric(const co_product_line& line);

  // The block (nothing without a head).
  void write_content(OutputSream* out) override;

  bool has_head() const { return has_head_ != 0; }
  bool open() const { return open_ != 0; }
  int32_t last_child() const { return last_child_; }

 private:
  // The three info cells of a line: role letter, export "E", import "I" (each "&nbsp;" when
  // unset), and the row's end.
  void write_info_cells(OutputSream* out, const co_product_line& line);
  // `before` (markup), then the cell of the line's name from the classification, starting from
  // the user's data language.
  void write_name_cell(OutputSream* out, const co_product_line& line, const char* css_class,
                       const char* before);

  co_profile_site_abs* site_;
  int32_t company_;
  brz9_co_info* info_;
  co_product_line head_;
  std::vector<co_product_line> children_;  // last_child_ + 1 of them
  int32_t last_child_ = -1;
  std::string name_;  // the name of the line being written
  uint8_t has_head_ = 0;
  uint8_t open_ = 0;
  uint8_t full_logged_ = 0;
};

#endif  // BRZ_PAGES_CO_PROFILE_RUBRIC_H_
