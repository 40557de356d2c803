// brz9_rep_SETUP_diapasone: the range dialog, the last step before a print (mode 0) or an export
// (mode 1): which companies (the current one, the whole list, the marked ones or a range of list
// positions counted from 1) and, for an export, the destination file. It writes "diapasone" and
// "dst_file" of "reporter.ini"; its runner commits on OK.
#ifndef BRZ_REPORTS_SETUP_RANGE_DIALOG_H_
#define BRZ_REPORTS_SETUP_RANGE_DIALOG_H_

#include <cstdint>
#include <string>

#include "reports/brz9_rep_setup.h"

inline constexpr uint8_t kRangePrint = 0;
inline constexpr uint8_t kRangeExport = 1;

class brz9_rep_SETUP_diapasone : public brz9_rep_SETUP_abs {
 public:
  brz9_rep_SETUP_diapasone(brz9_reporter_abs* reporter, uint8_t mode)
      : brz9_rep_SETUP_abs(reporter), mode_(mode) {}

  void init_page(setup_dialog_window_abs* window, int32_t page) override;
  void load_page(setup_dialog_window_abs* window, int32_t page) override;
  void draw_preview(const brz_preview_window&, print_dc*) override {}
  bool validate(setup_dialog_window_abs* window, int32_t page) override;
  intptr_t on_message(setup_dialog_window_abs* window, uint32_t message, uintptr_t wparam,
                      intptr_t lparam, int32_t page) override;

  // 3409 shows "dst_file".
  void show_destination(setup_dialog_window_abs* window);
  // 3410 in export mode: the destination is chosen and shown; 1 for it, 0 for other ids.
  intptr_t on_destination_button(setup_dialog_window_abs* window, int32_t id);
  // 3410 in print mode (where it is disabled): 1 for it, 0 for other ids.
  intptr_t is_destination_button(int32_t id) const;
  // The save dialog for "dst_file" (".txt" added to a base name without "."); false on cancel.
  bool choose_destination(setup_dialog_window_abs* window);

  uint8_t mode() const { return mode_; }

 private:
  uint8_t mode_;
};

// The whole number at the start of the text (blanks before it skipped), 0 when there is none.
int32_t leading_integer(const std::string& text);

#endif  // BRZ_REPORTS_SETUP_RANGE_DIALOG_H_
