// brz9_rep_SETUP_postal_abs: what the envelope, labels and address-list dialogs share: the
// recipient page (headers, the recipient field lists, the recipient text), the sender page, the
// fonts, the style and the common text, the commands of their controls and the preview of their
// kind. The field lists keep "saved_expr" in the layout file; a layout without one shows the items
// of its "rcpnt_order" on the right, in that order.
#ifndef BRZ_REPORTS_SETUP_POSTAL_H_
#define BRZ_REPORTS_SETUP_POSTAL_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reports/brz9_rep_setup.h"
#include "reports/setup_layout_controls.h"

class brz9_rep_SETUP_postal_abs : public brz9_rep_SETUP_lists_abs {
 public:
  brz9_rep_SETUP_postal_abs(brz9_reporter_abs* reporter, int32_t kind, layout_controls controls);

  void page_title(std::string* key, uint8_t* language, std::string* fallback, int32_t page) override;
  void draw_preview(const brz_preview_window& window, print_dc* dc) override;
  bool validate(setup_dialog_window_abs*, int32_t) override { return true; }
  // The list commands, then the table's controls, the style list and the font buttons.
  intptr_t on_message(setup_dialog_window_abs* window, uint32_t message, uintptr_t wparam,
                      intptr_t lparam, int32_t page) override;

  // Page 0: headers, field lists, recipient text, new-line box. "rcpnt_order" is written anew
  // once the right list differs from the one the dialog opened with.
  void load_recipient_page(setup_dialog_window_abs* window);
  // An item not in the layout's "rcpnt_order" starts on the left.
  bool starts_left(const char* name) override;
  // The list buttons; after the first, the chooser's saved list alone fills the lists.
  bool on_list_command(setup_dialog_window_abs* window, uint32_t message, uintptr_t wparam,
                       intptr_t lparam, two_arrays_IdsStr32_abs* lists) override;
  // 2002 and 2006 checked again from their keys, their edits enabled accordingly.
  void enable_header_edits(setup_dialog_window_abs* window);
  // Page 1: the four check boxes and their edits.
  void init_sender_page(setup_dialog_window_abs* window);
  // The fonts, 2505 with "astyle", 3015 and 3016, and the common text.
  void init_common_page(setup_dialog_window_abs* window);
  // Pages 0 to 3 of the envelope and address-list dialogs: the preview's view and the values.
  void init_placed_page(setup_dialog_window_abs* window, int32_t page);
  // What load_page does on the recipient, sender and common pages; the preview refreshed.
  void load_postal_page(setup_dialog_window_abs* window, int32_t page);

  const std::string& header_font() const { return header_font_; }
  const std::string& text_font() const { return text_font_; }

 protected:
  // The tab keys and defaults of the pages.
  struct page_tab {
    const char* key;
    const char* fallback;
  };
  virtual const page_tab* tabs() const = 0;
  // The page of the fonts and the common text.
  virtual int32_t common_page() const { return 3; }
  // The control-page commands of the envelope dialog; 0 when not handled.
  virtual intptr_t on_control_command(setup_dialog_window_abs*, int32_t, int32_t) { return 0; }
  const layout_controls& controls() const { return controls_; }

 private:
  int32_t kind_;
  layout_controls controls_;
  std::string header_font_;
  std::string text_font_;
  std::vector<std::string> stored_order_;   // the items of "rcpnt_order" as the layout has them
  std::optional<std::string> opened_order_;  // the right list of the first filling
  bool from_recipient_order_ = false;        // no saved chooser: "rcpnt_order" gives the right list
};

class brz9_rep_SETUP_envelop : public brz9_rep_SETUP_postal_abs {
 public:
  explicit brz9_rep_SETUP_envelop(brz9_reporter_abs* reporter);
  void init_page(setup_dialog_window_abs* window, int32_t page) override;
  void load_page(setup_dialog_window_abs* window, int32_t page) override;
  int32_t last_page() override { return 4; }
  const int32_t* page_controls(int32_t page) override;

 protected:
  const page_tab* tabs() const override;
  intptr_t on_control_command(setup_dialog_window_abs* window, int32_t id, int32_t code) override;

 private:
  void export_layout(setup_dialog_window_abs* window);
  void import_layout(setup_dialog_window_abs* window);
  void delete_layout(setup_dialog_window_abs* window);
};

class brz9_rep_SETUP_labels : public brz9_rep_SETUP_postal_abs {
 public:
  explicit brz9_rep_SETUP_labels(brz9_reporter_abs* reporter);
  void init_page(setup_dialog_window_abs* window, int32_t page) override;
  // Sets the page's caption, then as the envelope dialog.
  void load_page(setup_dialog_window_abs* window, int32_t page) override;
  int32_t last_page() override { return 3; }
  const int32_t* page_controls(int32_t page) override;

 protected:
  const page_tab* tabs() const override;
};

class brz9_rep_SETUP_address : public brz9_rep_SETUP_postal_abs {
 public:
  explicit brz9_rep_SETUP_address(brz9_reporter_abs* reporter);
  void init_page(setup_dialog_window_abs* window, int32_t page) override;
  void load_page(setup_dialog_window_abs* window, int32_t page) override;
  int32_t last_page() override { return 3; }
  const int32_t* page_controls(int32_t page) override;

 protected:
  const page_tab* tabs() const override;
};

// The import check of a layout file chosen from anywhere: a plain name with the extension, not a
// settings file of the user, passing the layout checker. False with the message for the user.
bool importable_layout(brz9_rep_SETUP_abs* dialog, const std::string& path, const char* extension,
                       std::string* name, std::string* message);

#endif  // BRZ_REPORTS_SETUP_POSTAL_H_
