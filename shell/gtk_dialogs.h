// The GTK windows of the dialogs: the progress dialog's window over its template, the start
// dialog ("RTM_local" with its error dialog), the message box hook, the file and folder choosers,
// and the pump that shows what is pending.
#ifndef BRZ_SHELL_GTK_DIALOGS_H_
#define BRZ_SHELL_GTK_DIALOGS_H_

#include <gtk/gtk.h>

#include <cstddef>
#include <string>

#include "shell/brz_progress_dialog.h"
#include "shell/user_start.h"

// Handles every pending event without waiting.
void gtk_pump();

// A template's window made from its built-in text; null (logged) when it is unknown or broken.
// The builder is returned in *builder (unref it with the window).
GtkWidget* build_template(const std::string& name, GtkBuilder** builder);

class gtk_progress_view : public progress_view_abs {
 public:
  ~gtk_progress_view() override { destroy(); }
  bool create(const std::string& template_name, WindowHandle parent, brz_progress_dialog* handler) override;
  void destroy() override;
  void set_caption(const std::string& text) override;
  bool has_control(int id) override;
  void set_control_text(int id, const std::string& text) override;
  void set_bar(int percent) override;
  void set_cancel_enabled(bool enabled) override;
  void pump() override { gtk_pump(); }
  GtkWidget* window() const { return window_; }

 private:
  GObject* control(int id);

  GtkBuilder* builder_ = nullptr;
  GtkWidget* window_ = nullptr;
};

class gtk_start_view : public start_view_abs {
 public:
  gtk_start_view();
  ~gtk_start_view() override;
  // Runs the dialog modally for the model; false when its template cannot be made.
  bool run(USER_START* model);

  void set_caption(const std::string& text) override;
  void set_languages(const std::vector<std::string>& names, int selected) override;
  void set_radio_texts(const std::string& on, const std::string& off) override;
  void set_online(bool online) override;
  void set_text(const std::string& text) override;
  void set_bar(int position) override;
  void start_timer() override;
  void stop_timer() override;
  void show_error(const std::string& text) override;
  void end() override;
  GtkWidget* window() const { return window_; }

 private:
  static gboolean on_tick(gpointer self);

  USER_START* model_ = nullptr;
  GtkBuilder* builder_ = nullptr;
  GtkWidget* window_ = nullptr;
  GMainLoop* loop_ = nullptr;
  guint timer_ = 0;
  bool filling_ = false;  // controls set by the model, not by the user
};

// The message box of the window: types to buttons and icons, the answer of the button pressed
// (IDOK, IDCANCEL, IDYES, IDNO, ...). Install with SetMessageBoxHook.
int gtk_message_box(WindowHandle owner, const char* text, const char* caption, unsigned type);
// The window that owns boxes and dialogs without an owner (the main window).
void set_dialog_parent(GtkWindow* window);
GtkWindow* dialog_parent();

// The file dialog (open, or save with overwrite confirmation and the default extension added);
// true with the chosen path in buffer (size bytes).
bool gtk_choose_file(bool save, const char* title, char* buffer, size_t size, const char* filter);
// The folder dialog starting at the buffer's path; true when the buffer holds a path afterwards.
bool gtk_choose_folder(const char* caption, char* buffer, size_t size);

#endif  // BRZ_SHELL_GTK_DIALOGS_H_
