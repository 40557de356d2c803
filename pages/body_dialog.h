// BODY_dialog: an in-page dialog held by the body zone in place of a list or a guide: the export
// dialog (1), the print dialog (2), the new-user form (3) and the personal-data form (4). It
// writes its template blocks in order, with itself as corrector, and adds what the blocks cannot
// hold: the list of export fields and the command of the "btnExport" button.
#ifndef BRZ_PAGES_BODY_DIALOG_H_
#define BRZ_PAGES_BODY_DIALOG_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "html/htm_bin_corrector.h"
#include "pages/user_dialog_proc.h"
#include "pages/screen_zones.h"

class HTML_Sream;
class OutputSream;
class brz9j_scheme_site;
class zeq_database_Ex;

class BODY_dialog : public htm_bin_corrector, public zone_content_abs {
 public:
  static constexpr uint32_t kExport = 1;
  static constexpr uint32_t kPrint = 2;
  static constexpr uint32_t kNewUser = 3;
  static constexpr uint32_t kPersonalData = 4;

  // A dialog of a type for the site (not owned; images: the site's picture-address hook, fields:
  // the captions of the export fields, either may be null). The argument is the account form's
  // mode (1 new user, 2 edit data, 3 brief data). Sets the site's page kind: 3 for export and print
  // (a page kind 1 with no static page would write no body), 4 for the new user, 5 for the personal
  // data.
  BODY_dialog(brz9j_scheme_site* site, zone_site_abs* images, zeq_database_Ex* fields, uint32_t type,
              int32_t argument);

  uint32_t type() const { return type_; }
  int32_t argument() const { return argument_; }
  bool export_available() const { return export_available_ != 0; }

  // The caption by type and its language; false (text unchanged, language 18) for another type.
  bool caption(uint8_t* language, char* text, size_t size);
  // The dialog's content by type.
  void write_body(HTML_Sream* context, OutputSream* out);
  void write_export_dialog(HTML_Sream* context, OutputSream* out);
  void write_print_dialog(HTML_Sream* context, OutputSream* out);

  // The template's texts converted for the page as the zones convert them.
  bool convert_text(char* destination, int32_t size, const char* source, uint8_t mode) override;
  // "btnExport" (an input or a button): the command and label of the type (hidden when export is not available); every
  // other element: the site's picture addresses.
  void on_tag(const char* tag, const char* id) override;

  // --- zone_content_abs ---
  void write_content(HTML_Sream* context, OutputSream* out) override { write_body(context, out); }
  bool own_heading(char* text, int32_t size, uint8_t* language) override {
    return caption(language, text, static_cast<size_t>(size));
  }

 private:
  // A block of the template set with the dialog as corrector (inner: without its outer element).
  void write_block(OutputSream* out, const char* block, bool inner = false);
  // A block of the account form through the account-form corrector.
  void write_form_block(OutputSream* out, const char* block);

  brz9j_scheme_site* site_;
  zone_site_abs* images_;
  zeq_database_Ex* fields_;
  uint32_t type_;
  int32_t argument_;
  uint8_t export_available_;
  // The account form's corrector (new user and personal data), in the argument's form mode.
  std::unique_ptr<brz9_user_dialog_proc> form_;
};

#endif  // BRZ_PAGES_BODY_DIALOG_H_
