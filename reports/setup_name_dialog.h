// brz9_rep_SETUP_report_name: the dialog that names a new envelope layout or form and chooses its
// language among the reporter's layout languages. It writes no setting; it changes the
// reporter's layout language when "used_Lang" holds one.
#ifndef BRZ_REPORTS_SETUP_NAME_DIALOG_H_
#define BRZ_REPORTS_SETUP_NAME_DIALOG_H_

#include <cstdint>
#include <string>

#include "reports/brz9_rep_setup.h"

class brz9_rep_SETUP_report_name : public brz9_rep_SETUP_abs {
 public:
  using brz9_rep_SETUP_abs::brz9_rep_SETUP_abs;

  void init_page(setup_dialog_window_abs* window, int32_t page) override;
  void load_page(setup_dialog_window_abs*, int32_t) override {}
  void draw_preview(const brz_preview_window&, print_dc*) override {}
  // A language must be chosen and a name typed.
  bool validate(setup_dialog_window_abs* window, int32_t page) override;
  intptr_t on_message(setup_dialog_window_abs*, uint32_t, uintptr_t, intptr_t, int32_t) override {
    return 0;
  }

  uint8_t chosen_language() const { return language_; }
  // In the chosen language's code page, at most 255 characters.
  const std::string& name() const { return name_; }

 private:
  uint8_t language_ = 0;
  std::string name_;
};

#endif  // BRZ_REPORTS_SETUP_NAME_DIALOG_H_
