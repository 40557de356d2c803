// brz9_rep_SETUP_form: the form dialog: the form lines as one editable text applied with 2802, the
// page size, margins and fonts, and the forms themselves (choose, create, export to an old form
// file, import an old form file as a new form, delete; forms named "default..." are kept).
#ifndef BRZ_REPORTS_SETUP_FORM_H_
#define BRZ_REPORTS_SETUP_FORM_H_

#include <cstdint>
#include <string>

#include "reports/brz9_rep_setup.h"
#include "reports/setup_layout_controls.h"

class brz9_rep_SETUP_form : public brz9_rep_SETUP_abs {
 public:
  explicit brz9_rep_SETUP_form(brz9_reporter_abs* reporter);

  void init_page(setup_dialog_window_abs* window, int32_t page) override;
  void load_page(setup_dialog_window_abs* window, int32_t page) override;
  int32_t last_page() override { return 2; }
  const int32_t* page_controls(int32_t page) override;
  void page_title(std::string* key, uint8_t* language, std::string* fallback, int32_t page) override;
  void draw_preview(const brz_preview_window& window, print_dc* dc) override;
  bool validate(setup_dialog_window_abs*, int32_t) override { return true; }
  intptr_t on_message(setup_dialog_window_abs* window, uint32_t message, uintptr_t wparam,
                      intptr_t lparam, int32_t page) override;

 private:
  void export_form(setup_dialog_window_abs* window);
  void import_form(setup_dialog_window_abs* window);
  intptr_t delete_form(setup_dialog_window_abs* window);

  layout_controls controls_;
  std::string header_font_;
  std::string text_font_;
};

// The name of the form an old form file becomes: its name with everything from its last "."
// replaced by ".frm" (".frm" appended when it has no ".").
std::string imported_form_name(const std::string& old_file_name);
// True for an old form file: one of its lines is "TYPE=BrzPrnForm".
bool is_old_form_file(const char* path);

#endif  // BRZ_REPORTS_SETUP_FORM_H_
