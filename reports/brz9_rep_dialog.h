// brz9_rep_DIALOG_process_abs: the root of the set-up dialogs of the reporter: the pages shown on
// the tab control (each a list of control ids), the buttons every dialog shares (OK, Cancel,
// next, back and the three zoom buttons), the order of validating and accepting, and the zoom
// level and scroll positions of the preview. brz9_rep_dialog_proc is the one dialog procedure
// of every template; current_setup_dialog is the dialog whose preview is painted.
#ifndef BRZ_REPORTS_BRZ9_REP_DIALOG_H_
#define BRZ_REPORTS_BRZ9_REP_DIALOG_H_

#include <cstdint>
#include <string>

#include "reports/brz_print_page.h"
#include "reports/setup_dialog_window.h"

class print_dc;
class usr_TALK_access;

inline constexpr int32_t kMaxPages = 32;
inline constexpr int32_t kZoomWhole = 4;
inline constexpr int32_t kZoomLargest = -2;

class brz9_rep_DIALOG_process_abs {
 public:
  brz9_rep_DIALOG_process_abs(uint8_t interface_language, usr_TALK_access* talk);
  virtual ~brz9_rep_DIALOG_process_abs() = default;
  brz9_rep_DIALOG_process_abs(const brz9_rep_DIALOG_process_abs&) = delete;
  brz9_rep_DIALOG_process_abs& operator=(const brz9_rep_DIALOG_process_abs&) = delete;

  // A message box with the talk texts of the keys (copied when found in the language asked,
  // transliterated otherwise); the button pressed.
  virtual int32_t message_box(setup_dialog_window_abs* window, const char* text_key,
                              uint8_t text_language, const char* text_default,
                              const char* caption_key, uint8_t caption_language,
                              const char* caption_default, unsigned type);
  virtual void set_button_texts(setup_dialog_window_abs*) {}
  // Fills the controls of the page (-1: the whole dialog) and reads its values.
  virtual void init_page(setup_dialog_window_abs* window, int32_t page) = 0;
  virtual void load_page(setup_dialog_window_abs* window, int32_t page) = 0;
  virtual int32_t last_page() { return -1; }
  // The page's control ids, ended by 0; null for none.
  virtual const int32_t* page_controls(int32_t) { return nullptr; }
  // The talk key, its language and its default of the page's tab text.
  virtual void page_title(std::string* key, uint8_t* language, std::string* fallback, int32_t page);
  // The resource name of the small icon; null for none.
  virtual const char* small_icon() { return nullptr; }
  virtual void draw_error(const brz_preview_window& window, print_dc* dc);
  virtual void draw_preview(const brz_preview_window& window, print_dc* dc);
  // True to go on (to the next page, or to accept).
  virtual bool validate(setup_dialog_window_abs* window, int32_t page) = 0;
  // True to close.
  virtual bool accept(setup_dialog_window_abs*, int32_t) { return true; }
  virtual intptr_t on_message(setup_dialog_window_abs* window, uint32_t message, uintptr_t wparam,
                              intptr_t lparam, int32_t page) = 0;

  // The start of the dialog: texts, every page initialised and loaded once, page 0 shown.
  intptr_t on_init_dialog(setup_dialog_window_abs* window);
  // Every message after the start.
  intptr_t dialog_message(setup_dialog_window_abs* window, uint32_t message, uintptr_t wparam,
                          intptr_t lparam);
  // Shows the page's controls and hides the other pages'; nothing for a page out of range.
  void show_page(setup_dialog_window_abs* window, int32_t page);
  void show_page_controls(setup_dialog_window_abs* window);
  void hide_all_page_controls(setup_dialog_window_abs* window);
  // A control the window lacks is skipped.
  void show_control(setup_dialog_window_abs* window, int32_t id, bool shown);
  void enable_control(setup_dialog_window_abs* window, int32_t id, bool enabled);
  void refresh_preview(setup_dialog_window_abs* window);

  uint8_t interface_language() const { return interface_language_; }
  usr_TALK_access* talk() const { return talk_; }
  int32_t current_page() const { return current_page_; }
  int32_t zoom() const { return zoom_; }
  int32_t horizontal_position() const { return horizontal_; }
  int32_t vertical_position() const { return vertical_; }
  bool busy() const { return busy_ != 0; }
  // The window the dialog runs in (null before its start).
  setup_dialog_window_abs* dialog_window() const { return window_; }

 protected:
  void set_busy(bool on) { busy_ = on ? 1 : 0; }
  // The talk text of the key, copied when it comes in the language asked, else transliterated.
  std::string looked_up(const char* key, uint8_t language, const char* fallback, int buffer);

  int32_t zoom_ = kZoomWhole;
  int32_t horizontal_ = 0;
  int32_t vertical_ = 0;

 private:
  void zoom_command(setup_dialog_window_abs* window, int32_t id);

  uint8_t interface_language_;
  usr_TALK_access* talk_;
  const int32_t* pages_[kMaxPages] = {};
  int32_t current_page_ = -1;
  int32_t last_page_ = -1;
  uint8_t busy_ = 0;
  setup_dialog_window_abs* window_ = nullptr;
};

// The dialog procedure of every set-up template: WM_INITDIALOG keeps the dialog object (lparam)
// with the window; every later message goes to that object.
intptr_t brz9_rep_dialog_proc(setup_dialog_window_abs* window, uint32_t message, uintptr_t wparam,
                              intptr_t lparam);

// The set-up dialog whose preview is painted; null when none runs. The dialog runners set it
// around each modal run and restore the one before.
brz9_rep_DIALOG_process_abs* current_setup_dialog();
brz9_rep_DIALOG_process_abs* set_current_setup_dialog(brz9_rep_DIALOG_process_abs* dialog);

#endif  // BRZ_REPORTS_BRZ9_REP_DIALOG_H_
