// brz9_rep_SETUP_print_manage: the first step of a print run: the print kind (envelopes, labels,
// address list, form), the envelope layout or form, and the language of the layouts offered; the
// layout dialog of the kind and new envelope layouts and forms are opened from here, and OK opens
// the range dialog. It writes "what_print", "envelop_file", "form_file" and "used_Lang" of
// "reporter.ini" and makes the chosen layout the job's current one.
#ifndef BRZ_REPORTS_SETUP_PRINT_MANAGE_H_
#define BRZ_REPORTS_SETUP_PRINT_MANAGE_H_

#include <cstdint>

#include "reports/brz9_rep_setup.h"

class brz9_rep_SETUP_print_manage : public brz9_rep_SETUP_abs {
 public:
  using brz9_rep_SETUP_abs::brz9_rep_SETUP_abs;

  void init_page(setup_dialog_window_abs* window, int32_t page) override;
  void load_page(setup_dialog_window_abs* window, int32_t page) override;
  void draw_preview(const brz_preview_window& window, print_dc* dc) override;
  // The checked kind becomes "what_print" (its layout with it); false when none is checked.
  bool validate(setup_dialog_window_abs* window, int32_t page) override;
  // The range dialog in print mode.
  bool accept(setup_dialog_window_abs* window, int32_t page) override;
  intptr_t on_message(setup_dialog_window_abs* window, uint32_t message, uintptr_t wparam,
                      intptr_t lparam, int32_t page) override;

  // The layout of the kind (for envelopes and forms the list's entry) becomes the job's current
  // layout; an entry out of the list (an empty list) keeps the current one.
  void select_layout_of(int32_t kind, int32_t entry);

 private:
  int32_t print_kind();
};

#endif  // BRZ_REPORTS_SETUP_PRINT_MANAGE_H_
