// The folder chooser's window.
#include "shell/chng_dir_form.h"

#include <cstdlib>

#include "online/folder_tree.h"
#include "platform/sys_message.h"
#include "shell/gtk_dialogs.h"

namespace {

// Lets the user pick a folder while keeping the last part of the start path. The constructor
// splits that path into parent and tail and opens the list on the parent. The two signal handlers
// pass each folder chosen to DirLstBoxChange, which rebuilds the result and the edit field. After
// OK, run takes the field's text through FormCloseQuery, so typed changes count.
void OnFolderChanged(GtkFileChooser* chooser, gpointer self) {
  gchar* folder = gtk_file_chooser_get_current_folder(chooser);
  if (folder == nullptr) return;
  static_cast<TChngDirFrm*>(self)->DirLstBoxChange(folder);
  g_free(folder);
}

void OnSelectionChanged(GtkFileChooser* chooser, gpointer self) {
  gchar* folder = gtk_file_chooser_get_filename(chooser);
  if (folder == nullptr) return;
  // The selection can also be a file, which must not become the folder.
  if (g_file_test(folder, G_FILE_TEST_IS_DIR)) static_cast<TChngDirFrm*>(self)->DirLstBoxChange(folder);
  g_free(folder);
}

// The home folder stands for the Windows program folder.
std::string HomeFolder() {
  // Only an absolute HOME is used; an unset or relative one gives the root.
  const char* home = std::getenv("HOME");
  return home != nullptr && home[0] == '/' ? home : "/";
}

}  // namespace

// The result starts as the start path, so result() has a value even when the template cannot be
// built.
TChngDirFrm::TChngDirFrm(GtkWindow* owner, const std::string& start_path) : result_(start_path) {
  window_ = build_template("tchngdirfrm", &builder_);
  if (window_ == nullptr) return;
  GtkWindow* parent = owner != nullptr ? owner : dialog_parent();
  if (parent != nullptr) gtk_window_set_transient_for(GTK_WINDOW(window_), parent);
  edit_ = GTK_ENTRY(gtk_builder_get_object(builder_, "Edit1"));
  list_ = GTK_FILE_CHOOSER(gtk_builder_get_object(builder_, "DirLstBox"));
  gtk_entry_set_text(edit_, start_path.c_str());
  const chng_dir_start start = chng_dir_start_of(start_path);
  tail_ = start.tail;
  std::string shown = start.parent;
  if (!g_file_test(shown.c_str(), G_FILE_TEST_IS_DIR)) {
    const int answer = SysMessageBox(static_cast<WindowHandle>(window_), kChngDirAsk, kChngDirAskCaption,
                                     MB_OKCANCEL | MB_ICONWARNING);
    // Folders are made only after OK. A refusal and a failed creation both lead to the home
    // folder, and the tail stays as it was.
    if (answer != IDOK || !make_folders(shown)) shown = HomeFolder();
  }
  shown_ = shown;
  gtk_file_chooser_set_current_folder(list_, shown.c_str());
  // Connected once tail_ and edit_ are set, since the handlers build the path from them.
  g_signal_connect(list_, "current-folder-changed", G_CALLBACK(OnFolderChanged), this);
  g_signal_connect(list_, "selection-changed", G_CALLBACK(OnSelectionChanged), this);
}

TChngDirFrm::~TChngDirFrm() {
  // GTK keeps its own reference to a top-level window, so releasing the builder alone would not
  // remove it.
  if (window_ != nullptr) gtk_widget_destroy(window_);
  if (builder_ != nullptr) g_object_unref(builder_);
}

void TChngDirFrm::set_caption(const std::string& caption) {
  if (window_ != nullptr) gtk_window_set_title(GTK_WINDOW(window_), caption.c_str());
}

// With the tail "data", choosing "/srv" gives "/srv/data". This replaces anything typed in the
// field.
void TChngDirFrm::DirLstBoxChange(const std::string& folder) {
  result_ = chng_dir_changed(folder, tail_);
  if (edit_ != nullptr) gtk_entry_set_text(edit_, result_.c_str());
}

void TChngDirFrm::FormCloseQuery() {
  const std::string text = edit_ != nullptr ? gtk_entry_get_text(edit_) : result_;
  result_ = chng_dir_closed(text, tail_);
}

bool TChngDirFrm::run() {
  if (window_ == nullptr) return false;
  gtk_widget_show_all(window_);
  const gint response = gtk_dialog_run(GTK_DIALOG(window_));
  gtk_widget_hide(window_);
  // Cancel and closing the window both end here, without the closing rule being applied.
  if (response != GTK_RESPONSE_OK) return false;
  FormCloseQuery();
  return true;
}
