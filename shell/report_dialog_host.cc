// The set-up dialogs' GTK windows, their signals and the modal runs.
#include "shell/report_dialog_host.h"

#include <cstring>

#include "reports/brz9_rep_dialog.h"
#include "reports/brz9_rep_setup.h"
#include "reports/preview_dc.h"
#include "shell/gtk_dialogs.h"
#include "shell/ui_templates.h"
#include "shell/ui_text.h"

namespace {

// The host that current_setup_host() hands out: the one constructed last. A host's destructor
// clears it only while it still points to that host, so callers must expect null before the first
// host exists and after the current one goes.
gtk_setup_dialog_host* g_host = nullptr;

// "c1004" -> 1004; -1 for other names (frames, hidden radio members, the scroll bars).
int32_t control_id(const char* name) {
  // The name "c" alone is refused here, and any character but a digit is refused in the loop. So
  // "c9998_h" gives -1 at the underscore, which is why create() fetches the preview's scroll bars
  // by name.
  if (name == nullptr || name[0] != 'c' || name[1] == 0) return -1;
  int32_t id = 0;
  for (const char* c = name + 1; *c != 0; ++c) {
    if (*c < '0' || *c > '9') return -1;
    id = id * 10 + (*c - '0');
  }
  return id;
}

// Line ends: the window holds LF, the dialogs CR LF.
std::string to_lf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// Each LF gets a CR in front, whatever stands before it, so the input has to hold plain LF.
// set_widget_text() keeps to this by passing text through to_lf() before it goes into a text view.
std::string to_crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// At most `characters` characters of a UTF-8 text.
std::string utf8_prefix(const std::string& text, size_t characters) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character; any other byte starts one. The cut falls at
    // the start of the first character too many, never inside one: "aéb" (4 bytes) with a limit of
    // 2 is cut at byte 3 and gives "aé".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == characters) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}

// Typed UTF-8 in the language's code page: a character the page lacks becomes "?".
std::string to_code_page(const std::string& utf8, uint8_t language) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    size_t length = 1;
    while (i + length < utf8.size() && (static_cast<unsigned char>(utf8[i + length]) & 0xC0) == 0x80) ++length;
    std::string one = utf8.substr(i, length);
    i += length;
    // A single byte is copied as it is; only sequences of two or more bytes go through the
    // conversion.
    if (length == 1) {
      out += one;
      continue;
    }
    std::string byte = ui_text_back(one, language);
    // Each sequence yields exactly one byte, so the result has as many bytes as the input had
    // characters, and a limit set in characters beforehand also holds for the bytes.
    out += byte.size() == 1 ? byte : "?";
  }
  return out;
}

// Left and up share one code, as do right and down, because the direction travels separately:
// change_value() picks WM_HSCROLL or WM_VSCROLL from the bar's orientation. Types not listed end
// as SB_ENDSCROLL.
int32_t scroll_code(GtkScrollType type) {
  switch (type) {
    case GTK_SCROLL_STEP_BACKWARD:
    case GTK_SCROLL_STEP_UP:
    case GTK_SCROLL_STEP_LEFT:
      return SB_LINEUP;
    case GTK_SCROLL_STEP_FORWARD:
    case GTK_SCROLL_STEP_DOWN:
    case GTK_SCROLL_STEP_RIGHT:
      return SB_LINEDOWN;
    case GTK_SCROLL_PAGE_BACKWARD:
    case GTK_SCROLL_PAGE_UP:
    case GTK_SCROLL_PAGE_LEFT:
      return SB_PAGEUP;
    case GTK_SCROLL_PAGE_FORWARD:
    case GTK_SCROLL_PAGE_DOWN:
    case GTK_SCROLL_PAGE_RIGHT:
      return SB_PAGEDOWN;
    case GTK_SCROLL_JUMP:
      return SB_THUMBTRACK;
    case GTK_SCROLL_START:
      return SB_TOP;
    case GTK_SCROLL_END:
      return SB_BOTTOM;
    default:
      return SB_ENDSCROLL;
  }
}

// Works out dots per inch from the monitor's width in pixels and millimetres, rounded to the
// nearest whole number: 2560 pixels over 597 mm is 108.92, plus 0.5 and truncated gives 109. It
// falls back to 96 when the widget has no GDK window yet, no monitor is found, or the monitor
// reports no usable width.
int32_t monitor_dpi(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkMonitor* monitor = window != nullptr && display != nullptr
                            ? gdk_display_get_monitor_at_window(display, window)
                            : nullptr;
  if (monitor == nullptr) return 96;
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  int width_mm = gdk_monitor_get_width_mm(monitor);
  if (width_mm <= 0 || area.width <= 0) return 96;
  return static_cast<int32_t>(area.width * 25.4 / width_mm + 0.5);
}

}  // namespace

// The widgets' signals, as the dialog messages a window sends.
struct setup_window_signals {
  // The handlers get the window as their untyped data, so each must be connected with a
  // gtk_setup_window pointer. select_tab() also uses that same pointer to find the handler it
  // blocks.
  static gtk_setup_window* of(gpointer data) { return static_cast<gtk_setup_window*>(data); }
  static int32_t id_of(GtkWidget* widget) { return control_id(gtk_buildable_get_name(GTK_BUILDABLE(widget))); }

  static void clicked(GtkButton* button, gpointer data) {
    of(data)->send(WM_COMMAND, make_wparam(id_of(GTK_WIDGET(button)), BN_CLICKED), 0);
  }
  static void toggled(GtkToggleButton* button, gpointer data) {
    // A radio button reports the click once, when it becomes checked.
    if (GTK_IS_RADIO_BUTTON(button) && !gtk_toggle_button_get_active(button)) return;
    of(data)->send(WM_COMMAND, make_wparam(id_of(GTK_WIDGET(button)), BN_CLICKED), 0);
  }
  static void entry_changed(GtkEditable* editable, gpointer data) {
    of(data)->send(WM_COMMAND, make_wparam(id_of(GTK_WIDGET(editable)), EN_CHANGE), 0);
  }
  static void buffer_changed(GtkTextBuffer* buffer, gpointer data) {
    // A text buffer is no widget and has no template name to read an id from, so connect() stores
    // the id on the buffer itself.
    int32_t id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(buffer), "brz-id"));
    of(data)->send(WM_COMMAND, make_wparam(id, EN_CHANGE), 0);
  }
  static void combo_changed(GtkComboBox* combo, gpointer data) {
    of(data)->send(WM_COMMAND, make_wparam(id_of(GTK_WIDGET(combo)), CBN_SELCHANGE), 0);
  }
  static void list_changed(GtkTreeSelection* selection, gpointer data) {
    int32_t id = id_of(GTK_WIDGET(gtk_tree_selection_get_tree_view(selection)));
    of(data)->send(WM_COMMAND, make_wparam(id, LBN_SELCHANGE), 0);
  }
  // Connected after the notebook's own handler: its current page is the new one.
  static void tab_switched(GtkNotebook*, GtkWidget*, guint, gpointer data) {
    // The record lives on the stack, so the address passed on is good only until send() returns.
    dialog_notify notify{kTabsId, TCN_SELCHANGE};
    of(data)->send(WM_NOTIFY, kTabsId, reinterpret_cast<intptr_t>(&notify));
  }
  // Painting goes straight to the preview procedure, not through send(), so it still happens while
  // filling_ holds back the dialog messages. The device context and paint record last for this one
  // draw call, and TRUE stops further drawing by GTK.
  static gboolean draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    int width = gtk_widget_get_allocated_width(widget);
    int height = gtk_widget_get_allocated_height(widget);
    preview_dc dc(cr, width, height, monitor_dpi(widget));
    preview_paint paint{&dc, width, height};
    brz9_preview_wnd_proc(of(data), WM_PAINT, 0, reinterpret_cast<intptr_t>(&paint));
    return TRUE;
  }
  static gboolean change_value(GtkRange* range, GtkScrollType type, gdouble value, gpointer data) {
    gtk_setup_window* window = of(data);
    int32_t code = scroll_code(type);
    uint32_t message =
        gtk_orientable_get_orientation(GTK_ORIENTABLE(range)) == GTK_ORIENTATION_HORIZONTAL ? WM_HSCROLL
                                                                                            : WM_VSCROLL;
    // GTK may ask for a value beyond the ends while the user drags. It is held to 0..100 and its
    // fraction dropped: 37.9 becomes 37, 104 becomes 100.
    int32_t position = static_cast<int32_t>(value < 0 ? 0 : (value > 100 ? 100 : value));
    // The release event carries no position, so the last dragged one is kept for released() to
    // send.
    if (code == SB_THUMBTRACK) window->thumb_ = position;
    brz9_preview_wnd_proc(window, message, make_wparam(code, position), 0);
    return TRUE;  // the bar moves when the dialog shows its positions
  }
  static gboolean released(GtkWidget* range, GdkEvent*, gpointer data) {
    gtk_setup_window* window = of(data);
    uint32_t message =
        gtk_orientable_get_orientation(GTK_ORIENTABLE(range)) == GTK_ORIENTATION_HORIZONTAL ? WM_HSCROLL
                                                                                            : WM_VSCROLL;
    brz9_preview_wnd_proc(window, message, make_wparam(SB_THUMBPOSITION, window->thumb_), 0);
    // FALSE lets the range see the release too, so that it can end its own drag.
    return FALSE;
  }
  // The title bar's close button acts as a click on Cancel. TRUE keeps GTK from destroying the
  // window, which must live until the run is over; the destructor destroys it.
  static gboolean closed(GtkWidget*, GdkEvent*, gpointer data) {
    of(data)->send(WM_COMMAND, make_wparam(kCancelId, BN_CLICKED), 0);
    return TRUE;
  }
};

gtk_setup_window::~gtk_setup_window() {
  // GTK keeps its own reference to a top-level window, so releasing the builder would not remove
  // it; it has to be destroyed explicitly.
  if (window_ != nullptr) gtk_widget_destroy(window_);
  if (builder_ != nullptr) g_object_unref(builder_);
}

// Builds the window from the template and connects each control whose name holds a positive
// number. On false nothing has been connected and window_ is null, so the other methods that use
// the window directly must not be called.
bool gtk_setup_window::create(const std::string& template_name, GtkWindow* parent) {
  window_ = build_template(template_name, &builder_);
  if (window_ == nullptr) return false;
  if (parent != nullptr) gtk_window_set_transient_for(GTK_WINDOW(window_), parent);
  gtk_window_set_modal(GTK_WINDOW(window_), TRUE);
  g_signal_connect(window_, "delete-event", G_CALLBACK(setup_window_signals::closed), this);
  GSList* all = gtk_builder_get_objects(builder_);
  for (GSList* item = all; item != nullptr; item = item->next) {
    if (!GTK_IS_WIDGET(item->data)) continue;
    GtkWidget* widget = GTK_WIDGET(item->data);
    int32_t id = control_id(gtk_buildable_get_name(GTK_BUILDABLE(widget)));
    if (id > 0) connect(id, widget);
  }
  // Only the list belongs to the caller; the objects in it stay with the builder.
  g_slist_free(all);
  if (GtkWidget* preview = widget(kPreviewId)) {
    g_signal_connect(preview, "draw", G_CALLBACK(setup_window_signals::draw), this);
    for (const char* name : {"c9998_h", "c9998_v"}) {
      GObject* bar = gtk_builder_get_object(builder_, name);
      if (bar == nullptr) continue;
      g_signal_connect(bar, "change-value", G_CALLBACK(setup_window_signals::change_value), this);
      g_signal_connect(bar, "button-release-event", G_CALLBACK(setup_window_signals::released), this);
    }
  }
  return true;
}

// Registers a control under its id, keeps its template wording and connects the one signal that
// fits its kind. Controls without a caption are stored with an empty text.
void gtk_setup_window::connect(int32_t id, GtkWidget* widget) {
  controls_[id] = widget;
  std::string text;
  if (GTK_IS_LABEL(widget)) {
    text = gtk_label_get_text(GTK_LABEL(widget));
  } else if (GTK_IS_BUTTON(widget)) {
    const char* label = gtk_button_get_label(GTK_BUTTON(widget));
    text = label != nullptr ? label : "";
  } else if (GTK_IS_FRAME(widget)) {
    const char* label = gtk_frame_get_label(GTK_FRAME(widget));
    text = label != nullptr ? label : "";
  }
  template_texts_[id] = text;
  using S = setup_window_signals;
  // Toggle buttons have to be tested before plain buttons: check and radio buttons are GtkButtons
  // too, and in the other order they would be connected to "clicked", so a radio button would also
  // report clicks that change nothing.
  if (GTK_IS_TOGGLE_BUTTON(widget)) {
    g_signal_connect(widget, "toggled", G_CALLBACK(S::toggled), this);
  } else if (GTK_IS_BUTTON(widget)) {
    g_signal_connect(widget, "clicked", G_CALLBACK(S::clicked), this);
  } else if (GTK_IS_ENTRY(widget)) {
    g_signal_connect(widget, "changed", G_CALLBACK(S::entry_changed), this);
  } else if (GTK_IS_TEXT_VIEW(widget)) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget));
    g_object_set_data(G_OBJECT(buffer), "brz-id", GINT_TO_POINTER(id));
    g_signal_connect(buffer, "changed", G_CALLBACK(S::buffer_changed), this);
  } else if (GTK_IS_COMBO_BOX(widget)) {
    g_signal_connect(widget, "changed", G_CALLBACK(S::combo_changed), this);
  } else if (GTK_IS_TREE_VIEW(widget)) {
    // A list gets a model with one text column, which clear_items() and add_item() rely on when
    // they cast the model to a GtkListStore. The view holds its own reference, so ours is dropped
    // right after.
    GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
    gtk_tree_view_set_model(GTK_TREE_VIEW(widget), GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(widget), -1, "", gtk_cell_renderer_text_new(),
                                                "text", 0, nullptr);
    g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(widget)), "changed", G_CALLBACK(S::list_changed),
                     this);
  } else if (GTK_IS_NOTEBOOK(widget)) {
    g_signal_connect_after(widget, "switch-page", G_CALLBACK(S::tab_switched), this);
  }
}

// Looks up a control by id, with kTitleId standing for the window itself, so the title is read and
// written like any control's text. Null means that the template has no such control; callers treat
// that as nothing to do.
GtkWidget* gtk_setup_window::widget(int32_t id) const {
  if (id == kTitleId) return window_;
  auto found = controls_.find(id);
  return found != controls_.end() ? found->second : nullptr;
}

GtkWidget* gtk_setup_window::named(const char* name) const {
  GObject* found = builder_ != nullptr ? gtk_builder_get_object(builder_, name) : nullptr;
  return found != nullptr && GTK_IS_WIDGET(found) ? GTK_WIDGET(found) : nullptr;
}

// Prefers the container named after the control with "_box" added, so that show() hides or shows
// whatever surrounds the control along with it. Without such a container it is the control itself.
GtkWidget* gtk_setup_window::outer(int32_t id) const {
  GObject* box = builder_ != nullptr ? gtk_builder_get_object(builder_, (control_name(id) + "_box").c_str()) : nullptr;
  return box != nullptr ? GTK_WIDGET(box) : widget(id);
}

// The way from the control signals to the dialog procedure. While filling_ is above zero messages
// are dropped and 0 is returned, so that values the program writes are not taken for the user's
// input.
intptr_t gtk_setup_window::send(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (filling_ > 0) return 0;
  return brz9_rep_dialog_proc(this, message, wparam, lparam);
}

bool gtk_setup_window::has_control(int32_t id) { return widget(id) != nullptr; }

// Reads the control's current text as UTF-8, cuts it to the limit and only then converts it, so
// the limit counts characters and not UTF-8 bytes. In a text view a line end counts as two, since
// CR is added before the cut. A missing control gives an empty text, and language 0 means the
// interface language.
std::string gtk_setup_window::text(int32_t id, uint8_t language, size_t characters) {
  GtkWidget* w = widget(id);
  std::string utf8;
  if (w == nullptr) return "";
  if (id == kTitleId) {
    const char* title = gtk_window_get_title(GTK_WINDOW(w));
    utf8 = title != nullptr ? title : "";
  } else if (GTK_IS_ENTRY(w)) {
    utf8 = gtk_entry_get_text(GTK_ENTRY(w));
  } else if (GTK_IS_TEXT_VIEW(w)) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(w));
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* all = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    utf8 = to_crlf(all);
    g_free(all);
  } else if (GTK_IS_LABEL(w)) {
    utf8 = gtk_label_get_text(GTK_LABEL(w));
  } else if (GTK_IS_BUTTON(w)) {
    const char* label = gtk_button_get_label(GTK_BUTTON(w));
    utf8 = label != nullptr ? label : "";
  } else if (GTK_IS_FRAME(w)) {
    const char* label = gtk_frame_get_label(GTK_FRAME(w));
    utf8 = label != nullptr ? label : "";
  }
  return to_code_page(utf8_prefix(utf8, characters), language == 0 ? kInterfaceLanguage : language);
}

void gtk_setup_window::set_widget_text(GtkWidget* w, const std::string& utf8) {
  // The setters below emit "changed" before they return, so the guard has to stand for the whole
  // function.
  fill_guard guard(this);
  if (w == window_) {
    gtk_window_set_title(GTK_WINDOW(w), utf8.c_str());
  } else if (GTK_IS_ENTRY(w)) {
    gtk_entry_set_text(GTK_ENTRY(w), utf8.c_str());
  } else if (GTK_IS_TEXT_VIEW(w)) {
    std::string lf = to_lf(utf8);
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(w)), lf.c_str(), -1);
  } else if (GTK_IS_LABEL(w)) {
    gtk_label_set_text(GTK_LABEL(w), utf8.c_str());
  } else if (GTK_IS_BUTTON(w)) {
    gtk_button_set_label(GTK_BUTTON(w), utf8.c_str());
  } else if (GTK_IS_FRAME(w)) {
    gtk_frame_set_label(GTK_FRAME(w), utf8.c_str());
  }
}

void gtk_setup_window::set_text(int32_t id, const std::string& text, uint8_t language) {
  if (GtkWidget* w = widget(id)) set_widget_text(w, ui_text(text.c_str(), language == 0 ? kInterfaceLanguage : language));
}

// Gives the wording the template had when the window was built, even after set_text() has replaced
// it on screen. Spaces at both ends are cut, so "  Paper " gives "Paper" and a text of spaces
// alone gives an empty one.
std::string gtk_setup_window::template_text(int32_t id, uint8_t language) {
  auto found = template_texts_.find(id);
  if (found == template_texts_.end()) return "";
  std::string text = found->second;
  size_t start = text.find_first_not_of(' ');
  size_t end = text.find_last_not_of(' ');
  text = start == std::string::npos ? "" : text.substr(start, end - start + 1);
  return ui_text_back(text, language == 0 ? kInterfaceLanguage : language);
}

void gtk_setup_window::set_path(int32_t id, const std::string& path) {
  if (GtkWidget* w = widget(id)) {
    // File names are shown as they stand; bytes that are no UTF-8 are shown as escapes.
    gchar* shown = g_utf8_make_valid(path.c_str(), -1);
    set_widget_text(w, shown);
    g_free(shown);
  }
}

bool gtk_setup_window::checked(int32_t id) {
  GtkWidget* w = widget(id);
  return w != nullptr && GTK_IS_TOGGLE_BUTTON(w) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w));
}

// Sets a check or radio button without reporting it as a click. A radio button cannot simply be
// switched off, since GTK keeps one member of the group active; another member has to be switched
// on in its place.
void gtk_setup_window::set_check(int32_t id, bool on) {
  GtkWidget* w = widget(id);
  if (w == nullptr || !GTK_IS_TOGGLE_BUTTON(w)) return;
  fill_guard guard(this);
  if (on || !GTK_IS_RADIO_BUTTON(w)) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), on);
    return;
  }
  // If this button is already off, the group must be left alone: with B checked, clearing A must
  // not move the choice from B to the hidden member.
  if (!gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w))) return;
  // A radio group shows none checked through its hidden member.
  for (GSList* member = gtk_radio_button_get_group(GTK_RADIO_BUTTON(w)); member != nullptr; member = member->next) {
    const char* name = gtk_buildable_get_name(GTK_BUILDABLE(member->data));
    if (name != nullptr && std::strstr(name, "_none") != nullptr) {
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(member->data), TRUE);
    }
  }
}

void gtk_setup_window::enable(int32_t id, bool on) {
  if (GtkWidget* w = widget(id)) gtk_widget_set_sensitive(w, on);
}

void gtk_setup_window::show(int32_t id, bool on) {
  if (GtkWidget* w = outer(id)) gtk_widget_set_visible(w, on);
}

void gtk_setup_window::clear_items(int32_t id) {
  GtkWidget* w = widget(id);
  if (w == nullptr) return;
  fill_guard guard(this);
  if (GTK_IS_COMBO_BOX_TEXT(w)) {
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(w));
  } else if (GTK_IS_TREE_VIEW(w)) {
    gtk_list_store_clear(GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(w))));
  }
}

void gtk_setup_window::add_item(int32_t id, const std::string& text, uint8_t language) {
  GtkWidget* w = widget(id);
  if (w == nullptr) return;
  fill_guard guard(this);
  std::string utf8 = ui_text(text.c_str(), language == 0 ? kInterfaceLanguage : language);
  if (GTK_IS_COMBO_BOX_TEXT(w)) {
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(w), utf8.c_str());
  } else if (GTK_IS_TREE_VIEW(w)) {
    GtkListStore* store = GTK_LIST_STORE(gtk_tree_view_get_model(GTK_TREE_VIEW(w)));
    GtkTreeIter row;
    gtk_list_store_append(store, &row);
    gtk_list_store_set(store, &row, 0, utf8.c_str(), -1);
  }
}

int32_t gtk_setup_window::item_count(int32_t id) {
  GtkWidget* w = widget(id);
  if (w == nullptr) return 0;
  GtkTreeModel* model = GTK_IS_COMBO_BOX(w)   ? gtk_combo_box_get_model(GTK_COMBO_BOX(w))
                        : GTK_IS_TREE_VIEW(w) ? gtk_tree_view_get_model(GTK_TREE_VIEW(w))
                                              : nullptr;
  return model != nullptr ? gtk_tree_model_iter_n_children(model, nullptr) : 0;
}

// The row number of the choice, or -1 when nothing is chosen, the control is missing or it is
// neither a combo box nor a list.
int32_t gtk_setup_window::selected(int32_t id) {
  GtkWidget* w = widget(id);
  if (w == nullptr) return -1;
  if (GTK_IS_COMBO_BOX(w)) return gtk_combo_box_get_active(GTK_COMBO_BOX(w));
  if (!GTK_IS_TREE_VIEW(w)) return -1;
  GtkTreeModel* model = nullptr;
  GtkTreeIter row;
  if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(GTK_TREE_VIEW(w)), &model, &row)) return -1;
  GtkTreePath* path = gtk_tree_model_get_path(model, &row);
  // The list has no nested rows, so the first number of the path is the row itself. The numbers
  // belong to the path and must be read before it is freed.
  int32_t index = gtk_tree_path_get_indices(path)[0];
  gtk_tree_path_free(path);
  return index;
}

void gtk_setup_window::select(int32_t id, int32_t index) {
  GtkWidget* w = widget(id);
  if (w == nullptr) return;
  fill_guard guard(this);
  // An index past the end clears the choice: with 3 items the valid ones are 0 to 2, and 3 becomes
  // -1.
  if (index >= item_count(id)) index = -1;
  if (GTK_IS_COMBO_BOX(w)) {
    gtk_combo_box_set_active(GTK_COMBO_BOX(w), index);
  } else if (GTK_IS_TREE_VIEW(w)) {
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(w));
    if (index < 0) {
      gtk_tree_selection_unselect_all(selection);
    } else {
      GtkTreePath* path = gtk_tree_path_new_from_indices(index, -1);
      gtk_tree_selection_select_path(selection, path);
      gtk_tree_path_free(path);
    }
  }
}

void gtk_setup_window::insert_tab(int32_t index, const std::string& text, uint8_t language) {
  GtkWidget* w = widget(kTabsId);
  if (w == nullptr) return;
  fill_guard guard(this);
  GtkWidget* page = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // GtkNotebook refuses to switch to a page whose child is hidden, so the empty box has to be
  // shown although it draws nothing.
  gtk_widget_show(page);
  GtkWidget* label = gtk_label_new(ui_text(text.c_str(), language).c_str());
  gtk_notebook_insert_page(GTK_NOTEBOOK(w), page, label, index);
}

int32_t gtk_setup_window::selected_tab() {
  GtkWidget* w = widget(kTabsId);
  return w != nullptr ? gtk_notebook_get_current_page(GTK_NOTEBOOK(w)) : -1;
}

void gtk_setup_window::select_tab(int32_t index) {
  GtkWidget* w = widget(kTabsId);
  if (w == nullptr || gtk_notebook_get_current_page(GTK_NOTEBOOK(w)) == index) return;
  // Blocks the handlers connected with this window as data, which is tab_switched(). The
  // notebook's own handling is left running and still changes the page, but the dialog is not told
  // of a switch it made itself.
  g_signal_handlers_block_matched(w, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  gtk_notebook_set_current_page(GTK_NOTEBOOK(w), index);
  g_signal_handlers_unblock_matched(w, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
}

void gtk_setup_window::set_icon(const char*) {
  gtk_window_set_icon_name(GTK_WINDOW(window_), "brazenhall");
}

void gtk_setup_window::set_scroll_ranges(int32_t low, int32_t high) {
  for (const char* name : {"c9998_h", "c9998_v"}) {
    GObject* bar = builder_ != nullptr ? gtk_builder_get_object(builder_, name) : nullptr;
    if (bar == nullptr) continue;
    GtkAdjustment* adjustment = gtk_range_get_adjustment(GTK_RANGE(bar));
    // The largest value a bar can reach is its upper end less the page size of 10, so 10 is added
    // to make high reachable: for 0 to 100 the upper end is 110 and the bar stops at 100. The
    // position goes back to low.
    gtk_adjustment_configure(adjustment, low, low, high + 10, 3, 20, 10);
  }
}

void gtk_setup_window::set_scroll_positions(int32_t horizontal, int32_t vertical) {
  const char* names[2] = {"c9998_h", "c9998_v"};
  int32_t values[2] = {horizontal, vertical};
  for (int i = 0; i < 2; ++i) {
    GObject* bar = builder_ != nullptr ? gtk_builder_get_object(builder_, names[i]) : nullptr;
    // Setting the value from code does not emit "change-value", so this does not lead back into
    // change_value().
    if (bar != nullptr) gtk_range_set_value(GTK_RANGE(bar), values[i]);
  }
}

void gtk_setup_window::repaint_preview() {
  if (GtkWidget* preview = widget(kPreviewId)) gtk_widget_queue_draw(preview);
}

// Stores the result and stops the loop if one is running. It may be called during WM_INITDIALOG,
// before the loop exists; run() then finds the result and does not start one.
void gtk_setup_window::end(int32_t result) {
  result_ = result;
  if (loop_ != nullptr) g_main_loop_quit(loop_);
}

// Runs the dialog modally: the procedure gets WM_INITDIALOG with the dialog object as its last
// argument, the window is shown, and a nested main loop turns until end() is called. The optional
// on_open call comes from an idle source, so it runs inside that loop with the window already
// shown.
int32_t gtk_setup_window::run(brz9_rep_DIALOG_process_abs* dialog,
                              void (*on_open)(gtk_setup_window*, void*), void* data) {
  // Calls the procedure directly and not through send(), so filling_ cannot hold this message
  // back.
  brz9_rep_dialog_proc(this, WM_INITDIALOG, 0, reinterpret_cast<intptr_t>(dialog));
  gtk_widget_show(window_);
  if (result_ != 0) return result_;
  loop_ = g_main_loop_new(nullptr, FALSE);
  struct opening {
    void (*call)(gtk_setup_window*, void*);
    gtk_setup_window* window;
    void* data;
    guint source;
  } open{on_open, this, data, 0};
  if (on_open != nullptr) {
    open.source = g_idle_add(
        [](gpointer d) -> gboolean {
          auto* o = static_cast<opening*>(d);
          // Returning G_SOURCE_REMOVE takes the source away, so its number is cleared first;
          // otherwise run() would try to remove it a second time.
          o->source = 0;
          o->call(o->window, o->data);
          return G_SOURCE_REMOVE;
        },
        &open);
  }
  g_main_loop_run(loop_);
  // If the dialog ended before the idle call came, the source is still waiting and points to the
  // record on this stack frame. It has to go before the function returns.
  if (open.source != 0) g_source_remove(open.source);
  g_main_loop_unref(loop_);
  loop_ = nullptr;
  gtk_widget_hide(window_);
  return result_;
}

gtk_setup_dialog_host* current_setup_host() { return g_host; }

// Makes this host the file and font chooser for the reports and keeps the earlier ones, which the
// destructor puts back. Hosts that overlap must therefore go in the reverse order of their making.
gtk_setup_dialog_host::gtk_setup_dialog_host() {
  files_before_ = SetReportFileChooser(this);
  fonts_before_ = SetReportFontChooser(this);
  g_host = this;
}

gtk_setup_dialog_host::~gtk_setup_dialog_host() {
  SetReportFileChooser(files_before_);
  SetReportFontChooser(fonts_before_);
  if (g_host == this) g_host = nullptr;
}

// Shows one set-up dialog and returns its result. A template that cannot be built and a run that
// ends with 0 both count as Cancel, so callers never see 0 for a dialog that gave no answer.
int32_t gtk_setup_dialog_host::run_modal(const char* template_name, brz9_rep_DIALOG_process_abs* dialog) {
  gtk_setup_window window;
  // A dialog opened from another one belongs to the innermost open window; only the first takes
  // the general dialog parent. This relies on open_ holding just the windows now running, hence
  // the push after create() and the pop right after the run.
  GtkWindow* parent = open_.empty() ? dialog_parent() : GTK_WINDOW(open_.back()->window());
  if (!window.create(template_name, parent)) return kDialogCancel;
  open_.push_back(&window);
  int32_t result = window.run(dialog, on_open_, on_open_data_);
  open_.pop_back();
  return result == 0 ? kDialogCancel : result;
}

// Asks for a file to open or save. *path is written only when true is returned, so a cancelled
// dialog leaves the caller's value as it was.
bool gtk_setup_dialog_host::choose(const report_file_request& request, std::string* path) {
  GtkWindow* parent = open_.empty() ? dialog_parent() : GTK_WINDOW(open_.back()->window());
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      ui_text(request.title.c_str()).c_str(), parent,
      request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "Cancel",
      GTK_RESPONSE_CANCEL, request.save ? "Save" : "Open", GTK_RESPONSE_ACCEPT, nullptr);
  for (const report_file_filter& rule : request.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, ui_text(rule.description.c_str()).c_str());
    // GTK takes the pattern literally, so "*.*" would hide names without a dot, such as README;
    // "*" matches every name.
    gtk_file_filter_add_pattern(filter, rule.pattern == "*.*" ? "*" : rule.pattern.c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
  }
  if (request.save) gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
  if (!request.initial_folder.empty()) {
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), request.initial_folder.c_str());
  }
  bool chosen = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT;
  if (chosen) {
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    // GTK gives no name when the choice has no local path, and that counts as nothing chosen.
    chosen = name != nullptr;
    if (chosen) *path = name;
    g_free(name);
  }
  gtk_widget_destroy(dialog);
  return chosen;
}

// Offers the font in *font as the starting choice and overwrites the record only after OK.
bool gtk_setup_dialog_host::choose(WindowHandle owner, brz_font_record* font) {
  GtkWindow* parent = owner != nullptr ? GTK_WINDOW(owner) : dialog_parent();
  GtkWidget* dialog = gtk_font_chooser_dialog_new("Font", parent);
  // Only scalable faces: a face that lists fixed sizes is a bitmap face.
  gtk_font_chooser_set_filter_func(
      GTK_FONT_CHOOSER(dialog),
      [](const PangoFontFamily*, const PangoFontFace* face, gpointer) -> gboolean {
        int* sizes = nullptr;
        int count = 0;
        pango_font_face_list_sizes(const_cast<PangoFontFace*>(face), &sizes, &count);
        g_free(sizes);
        return sizes == nullptr;
      },
      nullptr, nullptr);
  PangoFontDescription* start = pango_font_description_new();
  pango_font_description_set_family(start, font->face);
  // The sign of the height is ignored on the way in: -12 and 12 both start at 12 points. A height
  // of 0 starts at 10 points, and a weight of 0 at 400, the normal weight.
  int points = font->height < 0 ? -font->height : font->height;
  pango_font_description_set_size(start, (points > 0 ? points : 10) * PANGO_SCALE);
  pango_font_description_set_weight(start, static_cast<PangoWeight>(font->weight > 0 ? font->weight : 400));
  pango_font_description_set_style(start, font->italic != 0 ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  gtk_font_chooser_set_font_desc(GTK_FONT_CHOOSER(dialog), start);
  pango_font_description_free(start);
  bool chosen = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
  if (chosen) {
    PangoFontDescription* picked = gtk_font_chooser_get_font_desc(GTK_FONT_CHOOSER(dialog));
    const char* family = pango_font_description_get_family(picked);
    std::strncpy(font->face, family != nullptr ? family : "", sizeof(font->face) - 1);
    // strncpy writes no end mark when the name fills the space, so the last byte is set by hand; a
    // longer family name is cut.
    font->face[sizeof(font->face) - 1] = 0;
    // The size comes in units of 1/PANGO_SCALE point and is stored as a negative whole number: 12
    // points gives -12, and 10.5 gives -10 because the fraction is dropped.
    font->height = -(pango_font_description_get_size(picked) / PANGO_SCALE);
    font->weight = pango_font_description_get_weight(picked);
    font->italic = pango_font_description_get_style(picked) != PANGO_STYLE_NORMAL ? 1 : 0;
    pango_font_description_free(picked);
  }
  gtk_widget_destroy(dialog);
  return chosen;
}
