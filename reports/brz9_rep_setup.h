// brz9_rep_SETUP_abs: the set-up dialogs of a reporter: control texts from the talk tables, the
// two field lists (3607 left, 3608 right) with their six buttons, the preview of a print kind with
// its scrolling, and the preview control's procedure. brz9_rep_SETUP_lists_abs is a set-up dialog
// with a two-list part whose saved list the dialog keeps.
#ifndef BRZ_REPORTS_BRZ9_REP_SETUP_H_
#define BRZ_REPORTS_BRZ9_REP_SETUP_H_

#include <cstdint>
#include <span>
#include <string>

#include "lexicon/built_in_texts.h"
#include "reports/brz9_rep_dialog.h"
#include "reports/two_arrays.h"

class brz9_reporter_abs;
class rep_params_container;
class report_mission;

// The field-list controls.
inline constexpr int32_t kLeftListId = 3607;
inline constexpr int32_t kRightListId = 3608;
inline constexpr int32_t kOneRightId = 3603;
inline constexpr int32_t kOneLeftId = 3604;
inline constexpr int32_t kAllRightId = 3605;
inline constexpr int32_t kAllLeftId = 3606;
inline constexpr int32_t kFieldUpId = 2018;
inline constexpr int32_t kFieldDownId = 2019;

// A control whose text is the talk text of its key, its template text the default.
struct keyed_control {
  int32_t id;
  const char* key;
  bool group;
};

class brz9_rep_SETUP_abs : public brz9_rep_DIALOG_process_abs {
 public:
  explicit brz9_rep_SETUP_abs(brz9_reporter_abs* reporter);

  void set_button_texts(setup_dialog_window_abs* window) override;
  const char* small_icon() override { return "rpt_dlg_ico"; }
  // The picture "errdata" at 0,0.
  void draw_error(const brz_preview_window& window, print_dc* dc) override;

  // The page that holds the field lists.
  virtual int32_t lists_page() { return 0; }
  // The six list buttons (WM_COMMAND only); true when the message was one of them.
  virtual bool on_list_command(setup_dialog_window_abs* window, uint32_t message, uintptr_t wparam,
                               intptr_t lparam, two_arrays_IdsStr32_abs* lists);

  // The talk text of the key asked in the language (the default without talk access), copied when
  // it comes in that language, transliterated otherwise.
  std::string talk_text(const char* key, uint8_t language, const char* fallback);
  // The talk text (128 characters) of the key becomes the control's text (id -1: the title, with
  // one blank before it); a group caption gets one blank before and one after.
  void set_text_by_key(setup_dialog_window_abs* window, int32_t id, const char* key,
                       uint8_t language, const char* fallback, bool group);
  // Without talk access nothing; else set_text_by_key with the template's own text as default.
  void set_control_text(setup_dialog_window_abs* window, int32_t id, const char* key,
                        uint8_t language, bool group);
  // set_control_text in language 18 for each control of the table.
  void set_control_texts(setup_dialog_window_abs* window, std::span<const keyed_control> controls);
  // The same for a text of the tables, asked in Russian with its Russian default.
  std::string talk_text(const BuiltInText& text);
  void set_text_by_key(setup_dialog_window_abs* window, int32_t id, const BuiltInText& text,
                       bool group = false);
  // The caption line 9901 and the title, without blanks added.
  void set_caption(setup_dialog_window_abs* window, const char* key, uint8_t language,
                   const char* fallback);
  void set_caption(setup_dialog_window_abs* window, const BuiltInText& text);
  // Sets the text only when the control shows another (at most 255 characters compared).
  void set_text_if_changed(setup_dialog_window_abs* window, int32_t id, const std::string& text,
                           uint8_t language);

  // Fills 3607 and 3608 from the saved list (or from the default list, fields separated by ";").
  void fill_field_lists(setup_dialog_window_abs* window, two_arrays_IdsStr32_abs* lists,
                        const char* default_fields);
  // The caption of a field name: the four recipient items' talk texts, else the data source's.
  std::string field_caption_of(const char* field);
  static std::string left_field_name(const two_arrays_IdsStr32_abs& lists, int32_t index);
  static std::string right_field_name(const two_arrays_IdsStr32_abs& lists, int32_t index);

  // The preview's scroll events (the scroll code in the low word, the thumb position in the high
  // word); 1 when a position changed.
  intptr_t on_hscroll(setup_dialog_window_abs* window, uintptr_t wparam);
  intptr_t on_vscroll(setup_dialog_window_abs* window, uintptr_t wparam);
  void show_scroll_positions(setup_dialog_window_abs* window);
  // Zoom 0 with the block at (x, y) mm at the top left: positions as percent of the paper.
  void scroll_preview_to(float x, float y);
  // Zoom 4 (the whole page) from the top left.
  void reset_preview_view();

  // The saved text of the two-list part (the layout container; the export dialog's on the settings).
  virtual void put_saved_text(const char* key, const char* text);
  virtual void get_saved_text(const char* key, char* buffer, size_t size, const char* fallback);

  brz9_reporter_abs* reporter() const { return reporter_; }
  report_mission* job() const;
  rep_params_container& settings() const;
  rep_params_container& layout() const;

 protected:
  // Draws one page of the sample record with the printer of the kind, or the error picture with
  // the checker's text in the caption line when the layout fails its check.
  void draw_kind_preview(int32_t kind, const brz_preview_window& window, print_dc* dc);
  int32_t remembered_left_ = -1;
  std::string remembered_right_;

 private:
  intptr_t scroll(setup_dialog_window_abs* window, uintptr_t wparam, int32_t* position);

  brz9_reporter_abs* reporter_;
  std::string shown_fault_;
};

// A set-up dialog with the two field lists; the lists' saved list goes through the dialog.
class brz9_rep_SETUP_lists_abs : public brz9_rep_SETUP_abs, public two_arrays_IdsStr32_abs {
 public:
  using brz9_rep_SETUP_abs::brz9_rep_SETUP_abs;
  void store_expression(const char* key, const char* text) override { put_saved_text(key, text); }
  void load_expression(const char* key, char* buffer, size_t size, const char* fallback) override {
    get_saved_text(key, buffer, size, fallback);
  }
};

// The preview control 9998 of a set-up window: WM_PAINT (lparam: a preview_paint) draws the
// current set-up dialog's preview, WM_HSCROLL and WM_VSCROLL scroll it; nothing without one.
intptr_t brz9_preview_wnd_proc(setup_dialog_window_abs* window, uint32_t message, uintptr_t wparam,
                               intptr_t lparam);

#endif  // BRZ_REPORTS_BRZ9_REP_SETUP_H_
