// The GTK host of the reporter's set-up dialogs: each template is a GtkBuilder window whose
// widgets are named by control id ("c1004"; a sunken static's or a list's frame "c<id>_box", a
// radio group's hidden member "c<first id>_none", the preview's scroll bars "c9998_h" and
// "c9998_v"). gtk_setup_window gives the dialogs their abstract window over it and turns the
// widgets' signals into the dialog messages; the host runs the windows modally, nested, and
// installs the window's file and font choosers for the report dialogs while it lives.
#ifndef BRZ_SHELL_REPORT_DIALOG_HOST_H_
#define BRZ_SHELL_REPORT_DIALOG_HOST_H_

#include <gtk/gtk.h>

#include <map>
#include <string>
#include <vector>

#include "reports/report_file_dialogs.h"
#include "reports/report_font_dialog.h"
#include "reports/setup_dialog_runner.h"
#include "reports/setup_dialog_window.h"

class gtk_setup_window : public setup_dialog_window_abs {
 public:
  gtk_setup_window() = default;
  ~gtk_setup_window() override;
  gtk_setup_window(const gtk_setup_window&) = delete;
  gtk_setup_window& operator=(const gtk_setup_window&) = delete;

  // Builds the template's window (transient for the parent); false when it cannot be made.
  bool create(const std::string& template_name, GtkWindow* parent);
  // Shows it, sends WM_INITDIALOG with the dialog, calls on_open (when given) from the loop and
  // runs until the dialog ends; the result.
  int32_t run(brz9_rep_DIALOG_process_abs* dialog, void (*on_open)(gtk_setup_window*, void*),
              void* data);
  GtkWidget* window() const { return window_; }
  // The control's widget; null when the template lacks it.
  GtkWidget* widget(int32_t id) const;
  // A widget of the template by its name ("c9998_h"); null when there is none.
  GtkWidget* named(const char* name) const;

  WindowHandle handle() override { return window_; }
  void set_user_data(void* data) override { user_data_ = data; }
  void* user_data() override { return user_data_; }
  bool has_control(int32_t id) override;
  std::string text(int32_t id, uint8_t language, size_t characters) override;
  void set_text(int32_t id, const std::string& text, uint8_t language) override;
  std::string template_text(int32_t id, uint8_t language) override;
  void set_path(int32_t id, const std::string& path) override;
  bool checked(int32_t id) override;
  void set_check(int32_t id, bool on) override;
  void enable(int32_t id, bool on) override;
  void show(int32_t id, bool on) override;
  void raise(int32_t) override {}
  void clear_items(int32_t id) override;
  void add_item(int32_t id, const std::string& text, uint8_t language) override;
  int32_t item_count(int32_t id) override;
  int32_t selected(int32_t id) override;
  void select(int32_t id, int32_t index) override;
  void insert_tab(int32_t index, const std::string& text, uint8_t language) override;
  int32_t selected_tab() override;
  void select_tab(int32_t index) override;
  void set_icon(const char* name) override;
  void set_scroll_ranges(int32_t low, int32_t high) override;
  void set_scroll_positions(int32_t horizontal, int32_t vertical) override;
  void repaint_preview() override;
  void end(int32_t result) override;

  // A message of a widget to the dialog procedure (or the preview's); ignored while the program
  // itself changes controls.
  intptr_t send(uint32_t message, uintptr_t wparam, intptr_t lparam);
  bool filling() const { return filling_ > 0; }

 private:
  struct fill_guard {
    explicit fill_guard(gtk_setup_window* w) : window(w) { ++window->filling_; }
    ~fill_guard() { --window->filling_; }
    gtk_setup_window* window;
  };
  void connect(int32_t id, GtkWidget* widget);
  void set_widget_text(GtkWidget* widget, const std::string& utf8);
  // The frame or scrolled window around a control, else the control.
  GtkWidget* outer(int32_t id) const;

  GtkBuilder* builder_ = nullptr;
  GtkWidget* window_ = nullptr;
  GMainLoop* loop_ = nullptr;
  void* user_data_ = nullptr;
  int32_t result_ = 0;
  int32_t filling_ = 0;
  std::map<int32_t, std::string> template_texts_;  // UTF-8
  std::map<int32_t, GtkWidget*> controls_;
  int32_t thumb_ = 0;  // the last position of a dragged scroll-bar thumb

  friend struct setup_window_signals;
};

class gtk_setup_dialog_host : public setup_dialog_host_abs,
                              public report_file_chooser_abs,
                              public report_font_chooser_abs {
 public:
  gtk_setup_dialog_host();
  ~gtk_setup_dialog_host() override;

  int32_t run_modal(const char* template_name, brz9_rep_DIALOG_process_abs* dialog) override;
  bool choose(const report_file_request& request, std::string* path) override;
  bool choose(WindowHandle owner, brz_font_record* font) override;

  // The window running on top (null when none); tests drive it.
  gtk_setup_window* top() const { return open_.empty() ? nullptr : open_.back(); }
  // Called once each modal window has been made and started (tests act on it from here).
  void set_on_open(void (*on_open)(gtk_setup_window* window, void* data), void* data) {
    on_open_ = on_open;
    on_open_data_ = data;
  }

 private:
  std::vector<gtk_setup_window*> open_;
  report_file_chooser_abs* files_before_ = nullptr;
  report_font_chooser_abs* fonts_before_ = nullptr;
  bool files_installed_ = false;
  bool fonts_installed_ = false;
  void (*on_open_)(gtk_setup_window*, void*) = nullptr;
  void* on_open_data_ = nullptr;

  friend class gtk_setup_window;
};

// The host running now (null when none).
gtk_setup_dialog_host* current_setup_host();

#endif  // BRZ_SHELL_REPORT_DIALOG_HOST_H_
