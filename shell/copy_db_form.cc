// The copy/download form's window.
#include "shell/copy_db_form.h"

#include "online/copy_program.h"
#include "online/file_download.h"
#include "shell/gtk_dialogs.h"
#include "text/log_file.h"

namespace {

// Shows the progress of a copy or download in a window that does not block its caller. The form
// hands itself to the working function, which reports back through it. Showing, closing and each
// change of paths or position end in paint, which lets GTK redraw and deliver clicks while the
// work goes on. Cancel and the window's close box only hide the window. When the template cannot
// be built, the form still keeps its numbers but shows nothing.
void OnCancel(GtkButton* /*button*/, gpointer form) { static_cast<TGetCopyDBFrm*>(form)->close(); }

// TRUE stops GTK from destroying the window, so window_ stays valid for a later show and for the
// destructor.
gboolean HideOnDelete(GtkWidget* window, GdkEvent* /*event*/, gpointer /*data*/) {
  gtk_widget_hide(window);
  return TRUE;
}

// A path as the label shows it (file names need not be UTF-8).
std::string DisplayPath(const char* path) {
  if (path == nullptr) return std::string();
  // Labels take UTF-8 only. A valid path is shown unchanged, another one in GLib's display form,
  // which may differ from the real name and is for showing only.
  if (g_utf8_validate(path, -1, nullptr)) return path;
  gchar* shown = g_filename_display_name(path);
  const std::string text = shown != nullptr ? shown : "";
  g_free(shown);
  return text;
}

}  // namespace

// The block set is only kept for copy_program and is not owned. The window's parent is the owner,
// else the general dialog parent when there is one.
TGetCopyDBFrm::TGetCopyDBFrm(GtkWindow* owner, ExDBSet* blocks) : blocks_(blocks) {
  window_ = build_template("tgetcopydbfrm", &builder_);
  if (window_ == nullptr) return;
  GtkWindow* parent = owner != nullptr ? owner : dialog_parent();
  if (parent != nullptr) gtk_window_set_transient_for(GTK_WINDOW(window_), parent);
  g_signal_connect(window_, "delete-event", G_CALLBACK(HideOnDelete), nullptr);
  if (GObject* cancel = gtk_builder_get_object(builder_, "Button1")) {
    g_signal_connect(cancel, "clicked", G_CALLBACK(OnCancel), this);
  }
}

TGetCopyDBFrm::~TGetCopyDBFrm() {
  // The window must be destroyed explicitly, as GTK holds its own reference to it besides the
  // builder's.
  if (window_ != nullptr) gtk_widget_destroy(window_);
  if (builder_ != nullptr) g_object_unref(builder_);
}

void TGetCopyDBFrm::paint() { gtk_pump(); }

void TGetCopyDBFrm::show() {
  if (window_ == nullptr) return;
  gtk_widget_show_all(window_);
  paint();
}

// A null path shows as an empty label.
void TGetCopyDBFrm::set_paths(const char* from, const char* to) {
  if (builder_ == nullptr) return;
  gtk_label_set_text(GTK_LABEL(gtk_builder_get_object(builder_, "Label3")), DisplayPath(from).c_str());
  gtk_label_set_text(GTK_LABEL(gtk_builder_get_object(builder_, "Label4")), DisplayPath(to).c_str());
  paint();
}

void TGetCopyDBFrm::set_range(int64_t maximum, int64_t /*step*/) {
  // A negative maximum counts as 0, and a new range starts again from position 0. The step is not
  // used.
  maximum_ = maximum > 0 ? maximum : 0;
  set_position(0);
}

void TGetCopyDBFrm::set_position(int64_t position) {
  // Kept within 0 and the maximum, even without a window: with a maximum of 200, 250 becomes 200.
  position_ = position < 0 ? 0 : (position > maximum_ ? maximum_ : position);
  if (builder_ == nullptr) return;
  // Position 50 of 200 gives 0.25. A maximum of 0 shows an empty bar and avoids a division by
  // zero.
  const double shown = maximum_ > 0 ? static_cast<double>(position_) / static_cast<double>(maximum_) : 0.0;
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(gtk_builder_get_object(builder_, "PrgBar")), shown);
  paint();
}

// Goes through set_position, so a large step stops at the maximum and a negative one at 0.
void TGetCopyDBFrm::step_by(int64_t amount) { set_position(position_ + amount); }

// The window is hidden and kept, so show can bring it back.
void TGetCopyDBFrm::close() {
  if (window_ != nullptr) gtk_widget_hide(window_);
  paint();
}

int TGetCopyDBFrm::copy_program(const char* target, const std::string& program_folder, std::string* source_out,
                                std::string* failure) {
  // The leading "::" selects the free function; without it the name would mean this member. The
  // form passes itself as the receiver of progress.
  return ::copy_program(blocks_, target, program_folder.c_str(), this, source_out, failure);
}

int TGetCopyDBFrm::CopyFileFromInet(char* out_path, size_t out_size, const char* target_folder, const char* address,
                                    bool show, int timeout_seconds) {
  // The form serves as progress receiver here too, and its window is handed over as a handle, null
  // when none was built.
  return ::CopyFileFromInet(out_path, out_size, target_folder, address, show, this, timeout_seconds,
                            static_cast<WindowHandle>(window_));
}

// A missing template or an unknown label name gives an empty text.
std::string TGetCopyDBFrm::label_text(const char* name) const {
  if (builder_ == nullptr) return std::string();
  GObject* label = gtk_builder_get_object(builder_, name);
  return label != nullptr ? gtk_label_get_text(GTK_LABEL(label)) : "";
}

double TGetCopyDBFrm::fraction() const {
  if (builder_ == nullptr) return 0.0;
  return gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(gtk_builder_get_object(builder_, "PrgBar")));
}

bool TGetCopyDBFrm::visible() const { return window_ != nullptr && gtk_widget_get_visible(window_); }
