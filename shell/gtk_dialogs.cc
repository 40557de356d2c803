// The dialogs' GTK windows, the message box and the choosers.
#include "shell/gtk_dialogs.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/command_tail.h"
#include "shell/ui_templates.h"
#include "shell/ui_text.h"
#include "text/log_file.h"

namespace {

// Puts GTK windows behind the dialog models and, where an answer is needed, blocks until the user
// has given it. build_template turns a built-in text into a window and its builder; the views find
// their controls in that builder by id and pass user events on to the model they serve. g_parent
// is the shared owner for boxes and choosers opened without one, so it has to be reset before that
// window goes away. The start dialog runs a main loop that the model ends through end(), while the
// message box and the choosers rely on gtk_dialog_run.
GtkWindow* g_parent = nullptr;

// Null and widgets of another kind are passed over, so a template may leave a control out. Radio
// buttons are GtkButtons too, which is how the texts of set_radio_texts land in the last branch.
void SetWidgetText(GObject* object, const std::string& text) {
  if (object == nullptr) return;
  if (GTK_IS_LABEL(object)) {
    gtk_label_set_text(GTK_LABEL(object), text.c_str());
  } else if (GTK_IS_FRAME(object)) {
    gtk_frame_set_label(GTK_FRAME(object), text.c_str());
  } else if (GTK_IS_TEXT_VIEW(object)) {
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(object)), text.c_str(), -1);
  } else if (GTK_IS_BUTTON(object)) {
    gtk_button_set_label(GTK_BUTTON(object), text.c_str());
  }
}

// The handler is the raw pointer given to create(), so it has to stay alive as long as the window
// does.
void OnCancel(GtkButton* /*button*/, gpointer handler) { static_cast<brz_progress_dialog*>(handler)->cancel_pressed(); }

// TRUE stops GTK's default reaction to the close button, which would destroy the window while the
// view still holds its pointer.
gboolean KeepOpen(GtkWidget* /*window*/, GdkEvent* /*event*/, gpointer /*data*/) { return TRUE; }

}  // namespace

// Handlers of clicks, timers and other events run inside this call, so a caller must expect its
// own state to change before it returns.
void gtk_pump() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void set_dialog_parent(GtkWindow* window) { g_parent = window; }
GtkWindow* dialog_parent() { return g_parent; }

// On success the caller owns both results: the builder goes with g_object_unref, the window needs
// gtk_widget_destroy because GTK itself holds a reference to a toplevel. On failure *builder stays
// null.
GtkWidget* build_template(const std::string& name, GtkBuilder** builder) {
  *builder = nullptr;
  const char* text = find_ui_template(name);
  if (text == nullptr) {
    Brz_WriteToLogFile(("no dialog template " + name).c_str());
    return nullptr;
  }
  GtkBuilder* made = gtk_builder_new();
  GError* error = nullptr;
  // 0 means the text could not be parsed; error is then set and has to be freed once its message
  // is logged.
  if (gtk_builder_add_from_string(made, text, -1, &error) == 0) {
    Brz_WriteToLogFile(("the dialog template " + name + " is broken: " + error->message).c_str());
    g_error_free(error);
    g_object_unref(made);
    return nullptr;
  }
  // A template must give its toplevel the id "dialog". The lookup adds no reference, so there is
  // none to drop here.
  GtkWidget* window = GTK_WIDGET(gtk_builder_get_object(made, "dialog"));
  if (window == nullptr) {
    g_object_unref(made);
    return nullptr;
  }
  *builder = made;
  return window;
}

// --- The progress window ---

bool gtk_progress_view::create(const std::string& template_name, WindowHandle parent, brz_progress_dialog* handler) {
  // A second create replaces the first window, so the old one is released before its pointers are
  // overwritten.
  destroy();
  window_ = build_template(template_name, &builder_);
  if (window_ == nullptr) return false;
  // An explicit parent wins over the shared one; with neither, the window has no owner.
  GtkWindow* owner = parent != nullptr ? GTK_WINDOW(parent) : g_parent;
  if (owner != nullptr) gtk_window_set_transient_for(GTK_WINDOW(window_), owner);
  g_signal_connect(window_, "delete-event", G_CALLBACK(KeepOpen), nullptr);
  // A template without a cancel button is accepted: control() gives null and the connection is
  // skipped.
  if (GObject* cancel = control(kProgressCancel)) g_signal_connect(cancel, "clicked", G_CALLBACK(OnCancel), handler);
  gtk_widget_show_all(window_);
  if (GObject* cancel = control(kProgressCancel)) gtk_widget_grab_focus(GTK_WIDGET(cancel));
  return true;
}

// Both pointers are nulled, so a second call does nothing; create() and the destructor rely on
// that.
void gtk_progress_view::destroy() {
  if (window_ != nullptr) gtk_widget_destroy(window_);
  window_ = nullptr;
  if (builder_ != nullptr) g_object_unref(builder_);
  builder_ = nullptr;
}

// Null comes back before create() as well as for an id the template lacks, which lets the setters
// be called at either time.
GObject* gtk_progress_view::control(int id) {
  return builder_ != nullptr ? gtk_builder_get_object(builder_, control_name(id).c_str()) : nullptr;
}

void gtk_progress_view::set_caption(const std::string& text) {
  if (window_ != nullptr) gtk_window_set_title(GTK_WINDOW(window_), text.c_str());
}

bool gtk_progress_view::has_control(int id) { return control(id) != nullptr; }

void gtk_progress_view::set_control_text(int id, const std::string& text) { SetWidgetText(control(id), text); }

void gtk_progress_view::set_bar(int percent) {
  GObject* bar = control(kProgressBar);
  if (bar != nullptr && GTK_IS_PROGRESS_BAR(bar)) gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar), percent / 100.0);
}

void gtk_progress_view::set_cancel_enabled(bool enabled) {
  if (GObject* cancel = control(kProgressCancel)) gtk_widget_set_sensitive(GTK_WIDGET(cancel), enabled);
}

// --- The start dialog ---

gtk_start_view::gtk_start_view() = default;

// The timer goes first because its callback carries a pointer to this object.
gtk_start_view::~gtk_start_view() {
  stop_timer();
  if (window_ != nullptr) gtk_widget_destroy(window_);
  if (builder_ != nullptr) g_object_unref(builder_);
  if (loop_ != nullptr) g_main_loop_unref(loop_);
}

// The signals are connected before the model's initialise, so the model can already call the
// setters back from there. After the loop the window is hidden, not destroyed; the destructor
// releases it.
bool gtk_start_view::run(USER_START* model) {
  model_ = model;
  window_ = build_template("RTM_local", &builder_);
  if (window_ == nullptr) return false;
  g_signal_connect(window_, "delete-event", G_CALLBACK(KeepOpen), nullptr);
  struct Handlers {
    static void Combo(GtkComboBox* combo, gpointer self) {
      auto* view = static_cast<gtk_start_view*>(self);
      // Without this test, a selection made by set_languages would come back to the model as the
      // user's choice.
      if (!view->filling_) view->model_->choose_language(gtk_combo_box_get_active(combo));
    }
    static void English(GtkButton*, gpointer self) { static_cast<gtk_start_view*>(self)->model_->choose_english(); }
    static void Radio(GtkToggleButton* button, gpointer self) {
      auto* view = static_cast<gtk_start_view*>(self);
      // Switching between the radio buttons toggles both, one off and one on. Reporting just the
      // one that became active gives the model one call per change: true for c5006, false for
      // c5005.
      if (view->filling_ || !gtk_toggle_button_get_active(button)) return;
      GObject* on = gtk_builder_get_object(view->builder_, "c5006");
      view->model_->choose_online(G_OBJECT(button) == on);
    }
    static void Ok(GtkButton*, gpointer self) { static_cast<gtk_start_view*>(self)->model_->ok(); }
  };
  g_signal_connect(gtk_builder_get_object(builder_, "c5002"), "changed", G_CALLBACK(Handlers::Combo), this);
  g_signal_connect(gtk_builder_get_object(builder_, "c5003"), "clicked", G_CALLBACK(Handlers::English), this);
  g_signal_connect(gtk_builder_get_object(builder_, "c5005"), "toggled", G_CALLBACK(Handlers::Radio), this);
  g_signal_connect(gtk_builder_get_object(builder_, "c5006"), "toggled", G_CALLBACK(Handlers::Radio), this);
  g_signal_connect(gtk_builder_get_object(builder_, "c1"), "clicked", G_CALLBACK(Handlers::Ok), this);
  gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
  model_->initialise();
  gtk_widget_show_all(window_);
  gtk_widget_grab_focus(GTK_WIDGET(gtk_builder_get_object(builder_, "c1")));
  // The model may have ended during initialise, when loop_ was still null and end() had nothing to
  // quit. A loop started then would have missed its end.
  if (!model_->ended()) {
    loop_ = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop_);
  }
  stop_timer();
  gtk_widget_hide(window_);
  // Lets the hiding reach the screen before the caller goes on with longer work.
  gtk_pump();
  return true;
}

void gtk_start_view::set_caption(const std::string& text) { gtk_window_set_title(GTK_WINDOW(window_), text.c_str()); }

void gtk_start_view::set_languages(const std::vector<std::string>& names, int selected) {
  // Emptying and selecting can both emit "changed", so the flag covers the whole refill.
  filling_ = true;
  GtkComboBoxText* combo = GTK_COMBO_BOX_TEXT(gtk_builder_get_object(builder_, "c5002"));
  gtk_combo_box_text_remove_all(combo);
  for (const std::string& name : names) gtk_combo_box_text_append_text(combo, name.c_str());
  gtk_combo_box_set_active(GTK_COMBO_BOX(combo), selected);
  filling_ = false;
}

void gtk_start_view::set_radio_texts(const std::string& on, const std::string& off) {
  SetWidgetText(gtk_builder_get_object(builder_, "c5006"), on);
  SetWidgetText(gtk_builder_get_object(builder_, "c5005"), off);
}

void gtk_start_view::set_online(bool online) {
  filling_ = true;
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(gtk_builder_get_object(builder_, online ? "c5006" : "c5005")), TRUE);
  filling_ = false;
}

void gtk_start_view::set_text(const std::string& text) { SetWidgetText(gtk_builder_get_object(builder_, "c5004"), text); }

void gtk_start_view::set_bar(int position) {
  // Positions outside the range are clamped: -5 gives 0.0, 37 gives 0.37 and 140 gives 1.0.
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(gtk_builder_get_object(builder_, "c5012")),
                                position < 0 ? 0.0 : position > 100 ? 1.0 : position / 100.0);
}

gboolean gtk_start_view::on_tick(gpointer self) {
  auto* view = static_cast<gtk_start_view*>(self);
  view->model_->tick();
  // tick() may have called stop_timer, which removes this source and zeroes timer_; the return
  // value then agrees with that.
  return view->timer_ != 0 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void gtk_start_view::start_timer() {
  // Otherwise the old id would be overwritten and two sources would tick, each every 60 ms.
  stop_timer();
  timer_ = g_timeout_add(60, &gtk_start_view::on_tick, this);
}

void gtk_start_view::stop_timer() {
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = 0;
}

// Runs a loop nested in the caller's, so it returns after the error has been dismissed. The start
// dialog's timer keeps ticking meanwhile, since both loops serve the default context.
void gtk_start_view::show_error(const std::string& text) {
  GtkBuilder* builder = nullptr;
  GtkWidget* dialog = build_template("RTM_local_error", &builder);
  if (dialog == nullptr) return;
  gtk_window_set_transient_for(GTK_WINDOW(dialog), GTK_WINDOW(window_));
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  SetWidgetText(gtk_builder_get_object(builder, "c5012"), text);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect_swapped(gtk_builder_get_object(builder, "c1"), "clicked", G_CALLBACK(g_main_loop_quit), loop);
  g_signal_connect_swapped(dialog, "delete-event", G_CALLBACK(g_main_loop_quit), loop);
  gtk_widget_show_all(dialog);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  gtk_widget_destroy(dialog);
  g_object_unref(builder);
}

void gtk_start_view::end() {
  stop_timer();
  if (loop_ != nullptr) g_main_loop_quit(loop_);
}

// --- The message box ---

int gtk_message_box(WindowHandle owner, const char* text, const char* caption, unsigned type) {
  GtkMessageType icon = GTK_MESSAGE_OTHER;
  // The type packs two choices: bits 4 to 7 select the icon here, bits 0 to 3 the button set
  // below.
  switch (type & 0xF0) {
    case MB_ICONERROR: icon = GTK_MESSAGE_ERROR; break;
    case MB_ICONQUESTION: icon = GTK_MESSAGE_QUESTION; break;
    case MB_ICONWARNING: icon = GTK_MESSAGE_WARNING; break;
    case MB_ICONINFORMATION: icon = GTK_MESSAGE_INFO; break;
    default: break;
  }
  GtkWindow* parent = owner != nullptr ? GTK_WINDOW(owner) : g_parent;
  // The talk texts mark their line breaks with '^', also where they reach the box directly.
  std::string shown = ui_text_or_utf8(text);
  // Trailing breaks are dropped afterwards but leading ones stay: "^Sure?^^" is shown as an empty
  // line followed by "Sure?".
  for (char& c : shown) {
    if (c == '^') c = '\n';
  }
  while (!shown.empty() && shown.back() == '\n') shown.pop_back();
  // The "%s" keeps percent signs in the text from being read as format directives.
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, icon, GTK_BUTTONS_NONE, "%s", shown.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), ui_text_or_utf8(caption).c_str());
  struct Button {
    const char* label;
    int answer;
  };
  std::vector<Button> buttons;
  switch (type & 0xF) {
    case MB_OKCANCEL: buttons = {{"OK", IDOK}, {"Cancel", IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{"Abort", IDABORT}, {"Retry", IDRETRY}, {"Ignore", IDIGNORE}}; break;
    case MB_YESNOCANCEL: buttons = {{"Yes", IDYES}, {"No", IDNO}, {"Cancel", IDCANCEL}}; break;
    case MB_YESNO: buttons = {{"Yes", IDYES}, {"No", IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{"Retry", IDRETRY}, {"Cancel", IDCANCEL}}; break;
    default: buttons = {{"OK", IDOK}}; break;
  }
  // The answer doubles as GTK's response id. GTK's own responses, such as the one for a closed
  // window, are negative, so a positive response below is a pressed button.
  for (const Button& button : buttons) gtk_dialog_add_button(GTK_DIALOG(dialog), button.label, button.answer);
  const int default_answer = MessageBoxDefaultAnswer(type);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), default_answer);
  const int response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  gtk_pump();
  if (response > 0) return response;
  // Closed without a button: the box's cancelling answer.
  for (const Button& button : buttons) {
    if (button.answer == IDCANCEL) return IDCANCEL;
  }
  // A lone OK box answers IDOK, a yes/no box IDNO, and abort/retry/ignore its default button.
  return buttons.size() == 1 ? buttons[0].answer : (type & 0xF) == MB_YESNO ? IDNO : default_answer;
}

// --- The choosers ---

namespace {

// Copies the text with its terminating zero or not at all: a path of 10 bytes needs a size of 11.
// On false the buffer is untouched.
bool CopyOut(const std::string& text, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0 || text.size() >= size) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

bool gtk_choose_file(bool save, const char* title, char* buffer, size_t size, const char* filter) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(ui_text(title).c_str(), g_parent,
                                                  save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
                                                  "Cancel", GTK_RESPONSE_CANCEL, save ? "Save" : "Open",
                                                  GTK_RESPONSE_ACCEPT, nullptr);
  const file_filter rule = make_file_filter(filter != nullptr ? filter : "*.*");
  for (const auto& [description, patterns] : rule.pairs) {
    GtkFileFilter* one = gtk_file_filter_new();
    gtk_file_filter_set_name(one, ui_text(description.c_str()).c_str());
    size_t start = 0;
    // Splits at ';': "*.txt;*.doc" gives "*.txt", then "*.doc". After the last piece start is size
    // + 1, which ends the loop; empty pieces are skipped.
    while (start <= patterns.size()) {
      size_t end = patterns.find(';', start);
      if (end == std::string::npos) end = patterns.size();
      const std::string pattern = patterns.substr(start, end - start);
      // As a glob "*.*" would hide names without a dot, so it is widened to "*".
      if (!pattern.empty()) gtk_file_filter_add_pattern(one, pattern == "*.*" ? "*" : pattern.c_str());
      start = end + 1;
    }
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), one);
  }
  if (save) gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
  bool chosen = false;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    if (name != nullptr) {
      const std::string path = save ? with_default_extension(name, rule.default_extension) : std::string(name);
      // A path that does not fit the buffer counts as nothing chosen.
      chosen = CopyOut(path, buffer, size);
      g_free(name);
    }
  }
  gtk_widget_destroy(dialog);
  gtk_pump();
  return chosen;
}

// The buffer is both the starting folder and the result. A cancelled dialog leaves it alone, so
// the answer is still true when it came in with a path.
bool gtk_choose_folder(const char* caption, char* buffer, size_t size) {
  GtkWidget* dialog = gtk_file_chooser_dialog_new(ui_text(caption).c_str(), g_parent,
                                                  GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Cancel",
                                                  GTK_RESPONSE_CANCEL, "OK", GTK_RESPONSE_ACCEPT, nullptr);
  if (buffer != nullptr && buffer[0] != '\0') gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), buffer);
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    if (name != nullptr) {
      CopyOut(name, buffer, size);
      g_free(name);
    }
  }
  gtk_widget_destroy(dialog);
  gtk_pump();
  return buffer != nullptr && buffer[0] != '\0';
}
