// brz9_rep_SETUP_export: the first step of an export run, on two pages: the kind of text file
// (values under their captions, or delimited rows) with its picture, then the fields to export in
// their order, the field size limit, quotes, the delimiter and the code page. It writes
// "export_type", "export_setup" and "saved_expr" of "reporter.ini" (the working copy); OK opens the
// range dialog in export mode, whose OK commits them.
#ifndef BRZ_REPORTS_SETUP_EXPORT_H_
#define BRZ_REPORTS_SETUP_EXPORT_H_

#include <cstdint>
#include <string>

#include "reports/brz9_rep_setup.h"
#include "reports/export_settings.h"

class brz9_rep_SETUP_export : public brz9_rep_SETUP_lists_abs {
 public:
  using brz9_rep_SETUP_lists_abs::brz9_rep_SETUP_lists_abs;

  void init_page(setup_dialog_window_abs* window, int32_t page) override;
  // Page 1: the size, quotes, delimiter and code page from "export_setup".
  void load_page(setup_dialog_window_abs* window, int32_t page) override;
  int32_t last_page() override { return 1; }
  const int32_t* page_controls(int32_t page) override;
  void page_title(std::string* key, uint8_t* language, std::string* fallback, int32_t page) override;
  // The picture of the chosen kind, unscaled at the top left.
  void draw_preview(const brz_preview_window& window, print_dc* dc) override;
  // On every page change and on OK: layout 1, a names line, rows by kind and the fields of the
  // right list; false (with the message, on page 1) when no field is chosen.
  bool validate(setup_dialog_window_abs* window, int32_t page) override;
  // The range dialog in export mode.
  bool accept(setup_dialog_window_abs* window, int32_t page) override;
  intptr_t on_message(setup_dialog_window_abs* window, uint32_t message, uintptr_t wparam,
                      intptr_t lparam, int32_t page) override;
  int32_t lists_page() override { return 1; }

  // The saved list of the field lists lives in "reporter.ini".
  void put_saved_text(const char* key, const char* text) override;
  void get_saved_text(const char* key, char* buffer, size_t size, const char* fallback) override;

  // The export settings of the working copy, and back.
  zeq_export_setup stored_setup();
  void store_setup(const zeq_export_setup& setup);
  // The keys of the data source's fields in field order, joined by ";" (whole keys only, at most
  // 511 characters).
  std::string default_fields();
};

#endif  // BRZ_REPORTS_SETUP_EXPORT_H_
