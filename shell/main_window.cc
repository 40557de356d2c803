// The main window: start-up, the controls, the own scheme's handler, the browser's events and
// the close question.
#include "shell/main_window.h"

#include <libsoup/soup.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/brz_abs2.h"
#include "engine/brz9_2007_module.h"
#include "engine/decod_input.h"
#include "engine/editions.h"
#include "engine/localiser.h"
#include "lexicon/built_in_texts.h"
#include "platform/after_answer.h"
#include "platform/removed_files.h"
#include "shell/repost_page.h"
#include "shell/request_text.h"
#include "shell/ui_text.h"
#include "shell/win_service_qdk_v6.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/brz_addresses.h"
#include "site/reporter_site.h"
#include "text/log_file.h"
#include "users/brz9_2007_user.h"

namespace {

// Hosts the engine's pages in a WebKit view. A page asks for an address of the own scheme,
// on_scheme finds the window for it, and handle sends it to an import, to the engine or to a file
// on disk; the engine answers with the path of a page, which is read and handed to WebKit. While
// busy_ is set, further engine requests wait in queue_ and a close waits in close_wanted_; an idle
// callback takes up both. The constructor builds the widgets and installs shared hooks, start()
// must follow to load a page, and window_ and view_ become null once the window is destroyed.
constexpr BuiltInText kExitNow{"exit_now", "^Вы действительно хотите завершить работу?^^^^"};
constexpr BuiltInText kWarning{"warning", "Внимание"};
constexpr BuiltInText kInetAccCapt{"inet_acc_capt", "Запрос сервера..."};
constexpr BuiltInText kInetAcc{"inet_acc",
                               "Выполняется запрос поиска на сайте сервиса. Пожалуйста, подождите..."};
constexpr BuiltInText kHint{"combo_hint", "Выберите базу данных или URL"};

constexpr int32_t kRelease = 23;
// The largest posted body the engine takes (the request road's cap).
constexpr size_t kBodyLimit = 16 * 1024 * 1024;
// Web process crashes within a minute after which the window stops reloading.
constexpr size_t kMaxCrashes = 3;

// The values index buttons_ and must keep the order of kPanelButtons in build(), which also packs
// kOpenDb to kHome as one run.
enum Button { kOpenDb, kBack, kForward, kReload, kStop, kHome, kGo };

std::string OwnRoot() { return std::string(kBrzUriScheme) + "://" + kBrzPseudoHost; }

// Goes to stderr as well as to the log, so a failed start can be seen in a terminal.
void Log(const std::string& text) {
  Brz_WriteToLogFile(text.c_str());
  std::fprintf(stderr, "brazenhall: %s\n", text.c_str());
}

// "/opt/brz/prog" gives "/opt/brz"; for "/prog" the slash is at 0 and the root itself is the
// folder.
std::string FolderOfProgram(const std::string& program) {
  const size_t slash = program.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : program.substr(0, slash);
}

// The posted body, up to the cap; false when it is longer.
bool ReadBody(WebKitURISchemeRequest* request, std::string* body) {
  body->clear();
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  // No stream means no body. The caller sees an empty string and treats the request as not posted.
  if (stream == nullptr) return true;
  char piece[65536];
  bool within = true;
  for (;;) {
    gsize got = 0;
    if (!g_input_stream_read_all(stream, piece, sizeof piece, &got, nullptr, nullptr) || got == 0) break;
    // Tested before the append, so *body does not grow past 16777216 bytes; a body of exactly that
    // size still passes.
    if (body->size() + got > kBodyLimit) {
      within = false;
      break;
    }
    body->append(piece, got);
  }
  // The getter hands over a reference of its own, which is dropped on both ways out of the loop.
  g_object_unref(stream);
  return within;
}

// A missing header reads as an empty string, which answer_script takes as "no Origin sent".
std::string HeaderOf(WebKitURISchemeRequest* request, const char* name) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  if (headers == nullptr) return std::string();
  const char* value = soup_message_headers_get_one(headers, name);
  return value != nullptr ? value : "";
}

// One line in the engine's log for each request the window hands to it: the command's name and
// whether it is a partial request (no field values: they may hold what the user typed).
void LogRequest(const std::string& text) {
  std::string command = usr_data_of(text);
  // "OPENDB(disk,x)" is cut to "OPENDB". Without a bracket find gives npos and the whole command
  // stays, which is why a length cap follows.
  command = command.substr(0, command.find('('));
  if (command.size() > 64) command.resize(64);
  // Control characters, line breaks among them, become blanks so that the entry stays on one line.
  for (char& c : command) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  DecodInput fields;
  fields.ReadEnviroment(0, nullptr, text.c_str());
  const bool partial = fields.Find("procX17", "")[0] != '\0';
  Brz_WriteToLogFile(("window request: " + command + (partial ? " (partial)" : "")).c_str());
}

bool IsHttp(const std::string& uri) {
  return g_ascii_strncasecmp(uri.c_str(), "http://", 7) == 0 || g_ascii_strncasecmp(uri.c_str(), "https://", 8) == 0;
}

// A request a shown portal page may make of the engine: another portal page (the fields portalPg
// and SSr alone).
bool IsPortalRequest(const std::string& text) {
  DecodInput fields;
  fields.ReadEnviroment(0, nullptr, text.c_str());
  if (fields.Find("portalPg") == nullptr) return false;
  // last_index is the index of the last field, not a count, hence the <=. A single field of
  // another name makes the answer false.
  for (int32_t i = 0; fields.fields != nullptr && i <= fields.last_index; ++i) {
    if (std::strcmp(fields.fields[i].name, "portalPg") != 0 && std::strcmp(fields.fields[i].name, "SSr") != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

// build() comes first because the dialog parent needs window_. The previous service and report
// dialogs are kept so that the destructor can put them back.
TSDIAppForm::TSDIAppForm(GtkApplication* application, const window_options& options)
    : application_(application), options_(options) {
  build();
  set_dialog_parent(GTK_WINDOW(window_));
  SetMessageBoxHook(&gtk_message_box);
  service_ = std::make_unique<win_service_qdk_v6>(options_.program, options_.arguments);
  service_->set_start_dialog(options_.start_dialog, options_.online);
  service_before_ = set_current_win_service(service_.get());
  bridge_ = std::make_unique<brz9_win_shell>(this, &engine_, &progress_view_);
  report_dialogs_before_ = SetWindowReportDialogs(&report_dialogs_);
}

// Takes things down in dependency order. The idle sources go first as they carry this pointer,
// then waiting requests are ended, and the engine stops before the bridge it was given in start()
// is freed. The hooks are restored before the objects behind them go.
TSDIAppForm::~TSDIAppForm() {
  if (idle_ != 0) g_source_remove(idle_);
  if (portal_idle_ != 0) g_source_remove(portal_idle_);
  for (WebKitURISchemeRequest* request : queue_) {
    finish_cancelled(request);
    g_object_unref(request);
  }
  queue_.clear();
  engine_.stop();
  bridge_.reset();
  SetWindowReportDialogs(report_dialogs_before_);
  set_current_win_service(service_before_);
  service_.reset();
  SetMessageBoxHook(nullptr);
  set_dialog_parent(nullptr);
  if (window_ != nullptr) {
    GtkWidget* window = window_;
    // Detaching first disconnects the "destroy" handler, so on_destroy does not run back into an
    // object that is being destructed.
    detach_widgets();
    gtk_widget_destroy(window);
  }
  // The combo box holds its own reference to the model; this drops the one from
  // gtk_list_store_new.
  if (store_ != nullptr) g_object_unref(store_);
}

// Cuts the ties between this object and its widgets, from the destructor or when GTK destroys the
// window first. The form can outlive its window, so the null pointers left here are what other
// methods test before touching a widget.
void TSDIAppForm::detach_widgets() {
  if (view_ != nullptr) {
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(view_), this);
    g_signal_handlers_disconnect_by_data(view_, this);
    // on_scheme finds the form through this entry; once it is cleared, a late request is answered
    // with "no window".
    g_object_set_data(G_OBJECT(view_), "brz-window", nullptr);
  }
  if (window_ != nullptr) {
    g_signal_handlers_disconnect_by_data(window_, this);
    if (dialog_parent() == GTK_WINDOW(window_)) set_dialog_parent(nullptr);
  }
  view_ = nullptr;
  window_ = nullptr;
}

void TSDIAppForm::on_destroy(GtkWidget* /*widget*/, gpointer data) { static_cast<TSDIAppForm*>(data)->detach_widgets(); }

void TSDIAppForm::build() {
  window_ = gtk_application_window_new(application_);
  gtk_window_set_title(GTK_WINDOW(window_), "Brazenhall");
  gtk_window_set_default_size(GTK_WINDOW(window_), 843, 523);
  // Maximised: by the window manager, and by the work area's size where there is none.
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display != nullptr ? gdk_display_get_monitor(display, 0) : nullptr;
  if (monitor != nullptr) {
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    // A work area of 1920 by 1040 becomes the default size. One of 1024 by 540 is lower than the
    // minimum of 550, so 843 by 523 stays the default and the size request below raises its
    // height.
    if (area.width >= 730 && area.height >= 550) gtk_window_set_default_size(GTK_WINDOW(window_), area.width, area.height);
  }
  gtk_widget_set_size_request(window_, 730, 550);
  gtk_window_set_icon_name(GTK_WINDOW(window_), "brazenhall");
  g_signal_connect(window_, "delete-event", G_CALLBACK(&TSDIAppForm::on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(&TSDIAppForm::on_destroy), this);

  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window_), column);
  GtkWidget* panel = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
  gtk_widget_set_size_request(panel, -1, 38);
  gtk_container_set_border_width(GTK_CONTAINER(panel), 2);
  gtk_box_pack_start(GTK_BOX(column), panel, FALSE, FALSE, 0);

  // The panel's buttons in order: their theme icon and tooltip.
  struct panel_button {
    const char* icon;
    const char* hint;
  };
  static const panel_button kPanelButtons[] = {{"drive-harddisk", "Databases"}, {"go-previous", "Back"},
                                {"go-next", "Forward"},         {"view-refresh", "Reload"},
                                {"process-stop", "Stop"},       {"go-home", "Home"},
                                {"go-jump", "Go"}};
  for (int i = 0; i < 7; ++i) {
    buttons_[i] = gtk_button_new_from_icon_name(kPanelButtons[i].icon, GTK_ICON_SIZE_LARGE_TOOLBAR);
    gtk_button_set_relief(GTK_BUTTON(buttons_[i]), GTK_RELIEF_NONE);
    gtk_widget_set_tooltip_text(buttons_[i], kPanelButtons[i].hint);
    gtk_widget_set_size_request(buttons_[i], 34, 34);
  }
  // Column 0 is the text shown, column 1 the item's index in the address list.
  store_ = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_INT);
  combo_ = gtk_combo_box_new_with_model_and_entry(GTK_TREE_MODEL(store_));
  gtk_combo_box_set_entry_text_column(GTK_COMBO_BOX(combo_), 0);
  gtk_widget_set_tooltip_text(combo_, ui_text(BuiltInTextDefault(kHint)).c_str());
  gtk_widget_set_valign(combo_, GTK_ALIGN_CENTER);
  for (int i = kOpenDb; i <= kHome; ++i) gtk_box_pack_start(GTK_BOX(panel), buttons_[i], FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(panel), combo_, TRUE, TRUE, 4);
  gtk_box_pack_start(GTK_BOX(panel), buttons_[kGo], FALSE, FALSE, 0);

  struct Clicks {
    static void OpenDb(GtkButton*, gpointer self) { static_cast<TSDIAppForm*>(self)->btn_OPENDBClick(); }
    static void Back(GtkButton*, gpointer self) { webkit_web_view_go_back(static_cast<TSDIAppForm*>(self)->view_); }
    static void Forward(GtkButton*, gpointer self) {
      webkit_web_view_go_forward(static_cast<TSDIAppForm*>(self)->view_);
    }
    static void Reload(GtkButton*, gpointer self) { webkit_web_view_reload(static_cast<TSDIAppForm*>(self)->view_); }
    static void Stop(GtkButton*, gpointer self) {
      webkit_web_view_stop_loading(static_cast<TSDIAppForm*>(self)->view_);
    }
    static void Home(GtkButton*, gpointer self) { static_cast<TSDIAppForm*>(self)->btn_GOHOMEClick(); }
    static void Go(GtkButton*, gpointer self) { static_cast<TSDIAppForm*>(self)->btn_GOClick(); }
    // Enter in the combo's entry does the same as the Go button.
    static void Enter(GtkEntry*, gpointer self) { static_cast<TSDIAppForm*>(self)->btn_GOClick(); }
  };
  g_signal_connect(buttons_[kOpenDb], "clicked", G_CALLBACK(Clicks::OpenDb), this);
  g_signal_connect(buttons_[kBack], "clicked", G_CALLBACK(Clicks::Back), this);
  g_signal_connect(buttons_[kForward], "clicked", G_CALLBACK(Clicks::Forward), this);
  g_signal_connect(buttons_[kReload], "clicked", G_CALLBACK(Clicks::Reload), this);
  g_signal_connect(buttons_[kStop], "clicked", G_CALLBACK(Clicks::Stop), this);
  g_signal_connect(buttons_[kHome], "clicked", G_CALLBACK(Clicks::Home), this);
  g_signal_connect(buttons_[kGo], "clicked", G_CALLBACK(Clicks::Go), this);
  g_signal_connect(gtk_bin_get_child(GTK_BIN(combo_)), "activate", G_CALLBACK(Clicks::Enter), this);

  WebKitWebContext* context = webkit_web_context_get_default();
  // The default context is shared by the process, so the scheme is registered once, however many
  // forms are made. That is also why no form is passed as user data; the view's "brz-window" entry
  // names it instead.
  static bool registered = false;
  if (!registered) {
    webkit_web_context_register_uri_scheme(context, kBrzUriScheme, &TSDIAppForm::on_scheme, nullptr, nullptr);
    registered = true;
  }
  content_ = webkit_user_content_manager_new();
  view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content_));
  g_object_set_data(G_OBJECT(view_), "brz-window", this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&TSDIAppForm::on_decide_policy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&TSDIAppForm::on_load_changed), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(&TSDIAppForm::on_load_failed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(&TSDIAppForm::on_process_terminated), this);
  g_signal_connect(view_, "mouse-target-changed", G_CALLBACK(&TSDIAppForm::on_mouse_target), this);
  struct History {
    static void Changed(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer self) {
      static_cast<TSDIAppForm*>(self)->update_history_buttons();
    }
  };
  // The list belongs to the view, so detach_widgets has to disconnect this handler separately from
  // the view's own.
  g_signal_connect(webkit_web_view_get_back_forward_list(view_), "changed", G_CALLBACK(History::Changed), this);
  gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(view_), TRUE, TRUE, 0);

  status_ = gtk_statusbar_new();
  gtk_box_pack_start(GTK_BOX(column), status_, FALSE, FALSE, 0);
  gtk_window_maximize(GTK_WINDOW(window_));
  gtk_widget_show_all(window_);
}

// The order matters: the engine must run before its site can be asked, the off-line filter comes
// before the first load, and the folders are registered before a page from them is requested. On
// false the reason is in the status bar and the form stays without a page.
bool TSDIAppForm::start() {
  engine_start_options start;
  start.program_folder = FolderOfProgram(options_.program);
  start.window = bridge_.get();
  if (!engine_.start(start)) {
    Log("the engine did not start: " + engine_.reason());
    gtk_statusbar_push(GTK_STATUSBAR(status_), 0, engine_.reason().c_str());
    return false;
  }
  brz9_2007_main* application = engine_.application();
  brz_abs2* site = application->site();
  online_ = site != nullptr && site->online();
  if (!online_) install_offline_filter();
  bridge_->disable_controls();
  std::string page = engine_.first_page();
  // With exactly one edition there is nothing to choose: it is opened at once and its page
  // replaces the first page.
  if (site != nullptr && site->edition_count() == 1) {
    open_edition_ = site->last_edition_name();
    const std::string opened = engine_.answer("usr_data=OPENDB(disk," + open_edition_ + ")");
    page = opened;
  }
  brz_Localisator* localiser = application->localiser();
  if (localiser != nullptr) {
    // Files are resolved through files_, so the folders that pages and their parts come from have
    // to be among its roots.
    files_.add_root(localiser->program_folder());
    files_.add_root(localiser->temp_folder());
    files_.add_root(localiser->day_temp_folder());
  }
  if (application->module() != nullptr) files_.add_root(application->module()->database_folder());
  if (!page.empty()) {
    show_page(page);
    char caption[64];
    // The release is padded to three digits: 23 on a site that is not a network installation gives
    // "Brazenhall 9P.S.023".
    std::snprintf(caption, sizeof caption, "Brazenhall 9P.%s.%.3d",
                  site != nullptr && site->network_install() ? "M" : "S", static_cast<int>(kRelease));
    gtk_window_set_title(GTK_WINDOW(window_), caption);
  }
  gtk_list_store_clear(store_);
  bridge_->refill_address_list();
  return true;
}

// The path is remembered so that on_process_terminated can load the same page again.
void TSDIAppForm::show_page(const std::string& path) {
  last_page_ = path;
  load_address(brz_file_address(path.c_str()));
}

void TSDIAppForm::load_address(const std::string& address) {
  if (view_ != nullptr) webkit_web_view_load_uri(view_, address.c_str());
}

// Enabling switches every button on, so Back, Forward and Stop are corrected right after to what
// the view can really do.
void TSDIAppForm::set_controls(bool enabled) {
  if (window_ == nullptr) return;
  for (GtkWidget* button : buttons_) gtk_widget_set_sensitive(button, enabled);
  gtk_widget_set_sensitive(combo_, enabled);
  if (enabled) update_history_buttons();
}

void TSDIAppForm::update_history_buttons() {
  if (window_ == nullptr) return;
  gtk_widget_set_sensitive(buttons_[kBack], webkit_web_view_can_go_back(view_));
  gtk_widget_set_sensitive(buttons_[kForward], webkit_web_view_can_go_forward(view_));
  gtk_widget_set_sensitive(buttons_[kStop], webkit_web_view_is_loading(view_));
}

// Rebuilds the combo from the list, keeping row number and list index equal; btn_GOClick uses the
// active row directly as an index. Captions of labelled items pass through ui_text, typed
// addresses are shown as they are.
void TSDIAppForm::show_addresses(const address_list& list) {
  if (window_ == nullptr) return;
  gtk_list_store_clear(store_);
  for (size_t i = 0; i < list.items().size(); ++i) {
    const address_item& item = list.items()[i];
    GtkTreeIter iter;
    gtk_list_store_append(store_, &iter);
    const std::string shown = item.label.has_value() ? ui_text(item.caption.c_str()) : item.caption;
    gtk_list_store_set(store_, &iter, 0, shown.c_str(), 1, static_cast<int>(i), -1);
  }
  gtk_combo_box_set_active(GTK_COMBO_BOX(combo_), list.selected());
  // Selecting -1 clears the active row but not the entry, which would go on showing the old text.
  if (list.selected() < 0) gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo_))), "");
}

// Takes "kind:id" apart at the first colon, so "disk:law" gives the kind "disk" and the id "law",
// and later colons stay in the id. The result is the path of a page to show, empty when the caller
// has nothing to load.
std::string TSDIAppForm::open_address(const std::string& address) {
  const size_t colon = address.find(':');
  if (colon == std::string::npos) return std::string();
  const std::string kind = address.substr(0, colon);
  const std::string id = address.substr(colon + 1);
  brz_abs2* site = engine_.application() != nullptr ? engine_.application()->site() : nullptr;
  if (kind == "inet") {
    engine_.answer("usr_data=OPENDB(inet,b1," + id + ")");
    return std::string();
  }
  if (kind != "disk") return std::string();
  // The edition that is already open is not opened a second time; the view stays where it is.
  if (site != nullptr && site->is_db_open() && id == open_edition_) return std::string();
  open_edition_ = id;
  return engine_.answer("usr_data=OPENDB(disk," + id + ")");
}

void TSDIAppForm::btn_GOClick() {
  if (window_ == nullptr) return;
  const std::string text = gtk_entry_get_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo_))));
  address_list& list = bridge_->addresses();
  int index = gtk_combo_box_get_active(GTK_COMBO_BOX(combo_));
  if (index < 0) {
    // Text typed by hand has no active row. If it equals a shown caption, it is treated as that
    // row, using the same text rule as show_addresses.
    for (size_t i = 0; i < list.items().size() && index < 0; ++i) {
      const address_item& item = list.items()[i];
      const std::string shown = item.label.has_value() ? ui_text(item.caption.c_str()) : item.caption;
      if (shown == text) index = static_cast<int>(i);
    }
  }
  if (text.empty() && index < 0) return;
  if (index >= 0 && list.items()[index].label.has_value()) {
    const std::string page = open_address(list.items()[index].label->address());
    if (!page.empty()) show_page(page);
  } else if (text.find("www.") != std::string::npos || text.find("http://") != std::string::npos) {
    if (index < 0) {
      list.add_typed(text);
      show_addresses(list);
      // show_addresses has just rewritten the combo, so the typed text is put back.
      gtk_entry_set_text(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo_))), text.c_str());
    }
    load_address(IsHttp(text) ? text : "http://" + text);
  }
  // Keys such as Page Down go to the page again, not to the entry.
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

// The engine writes the page and returns its path; an empty path leaves the view as it is.
void TSDIAppForm::btn_GOHOMEClick() {
  const std::string page = engine_.write_home();
  if (!page.empty()) show_page(page);
}

void TSDIAppForm::btn_OPENDBClick() {
  const std::string page = engine_.write_choose_db();
  if (!page.empty()) show_page(page);
}

// Installs a WebKit content filter that blocks http and https loads. Navigations are also stopped
// in on_decide_policy; the filter covers what a page pulls in by itself, such as pictures and
// scripts.
void TSDIAppForm::install_offline_filter() {
  const std::string folder = engine_.application() != nullptr && engine_.application()->localiser() != nullptr
                                 ? std::string(engine_.application()->localiser()->temp_folder()) + "/filters"
                                 : std::string();
  if (folder.empty()) return;
  WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(folder.c_str());
  static const char kRules[] =
      "[{\"trigger\":{\"url-filter\":\"^https?:\"},\"action\":{\"type\":\"block\"}}]";
  // The literal is static, so the bytes are not copied; the - 1 leaves out its terminating zero.
  GBytes* rules = g_bytes_new_static(kRules, sizeof kRules - 1);
  struct Saved {
    WebKitUserContentManager* content;
    bool done = false;
    static void Finish(GObject* source, GAsyncResult* result, gpointer data) {
      auto* saved = static_cast<Saved*>(data);
      GError* error = nullptr;
      WebKitUserContentFilter* filter =
          webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
      if (filter != nullptr) {
        // The manager is the one the view was created with, so the filter takes effect there. It
        // keeps its own reference, and ours is dropped.
        webkit_user_content_manager_add_filter(saved->content, filter);
        webkit_user_content_filter_unref(filter);
      } else {
        Log(std::string("the off-line filter was not made: ") + (error != nullptr ? error->message : "?"));
        if (error != nullptr) g_error_free(error);
      }
      saved->done = true;
    }
  };
  Saved saved{content_};
  webkit_user_content_filter_store_save(store, "offline", rules, nullptr, &Saved::Finish, &saved);
  const gint64 until = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  while (!saved.done && g_get_monotonic_time() < until) g_main_context_iteration(nullptr, TRUE);
  if (!saved.done) Log("the off-line filter took too long");
  g_bytes_unref(rules);
  g_object_unref(store);
}

// --- The own scheme ---

void TSDIAppForm::on_scheme(WebKitURISchemeRequest* request, gpointer /*data*/) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  // The handler is registered for the whole process, so the form is looked up from the view that
  // made the request.
  auto* self = view != nullptr ? static_cast<TSDIAppForm*>(g_object_get_data(G_OBJECT(view), "brz-window")) : nullptr;
  if (self == nullptr) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no window");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  // An engine answer can run the main loop, for instance to paint progress, and a new request can
  // then arrive in the middle of it. Engine requests are held back with a reference until
  // run_queued; files and imports do not have to wait.
  if (self->busy_ && self->engine_.is_own_url(uri.c_str())) {
    self->queue_.push_back(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)));
    return;
  }
  self->handle(request);
}

// Sorts a request into one of three kinds, tested in this order: an import address, an address of
// the engine, and otherwise a file under the registered roots. Each way ends the request, since
// WebKit waits for an answer until one is given.
void TSDIAppForm::handle(WebKitURISchemeRequest* request) {
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  bool complete = false;
  std::string kind;
  std::string file_address;
  if (import_parts(uri, OwnRoot(), &complete, &kind, &file_address)) {
    if (!complete) {
      finish_text(request, 404, "<html><body>No file named.</body></html>");
      return;
    }
    // The kind is handed on to import_download, so just these two names are let through.
    if (kind != "export" && kind != "print") {
      Log("import of an unknown kind refused: " + kind);
      finish_cancelled(request);
      return;
    }
    // Off-line nothing is loaded from outside.
    if (!online_ && IsHttp(file_address)) {
      Log("off-line: not downloaded " + file_address);
      finish_cancelled(request);
      return;
    }
    brz9_2007_main* application = engine_.application();
    char path[260] = {};
    if (application != nullptr && application->user() != nullptr &&
        service_->download_file(path, sizeof path, application->user()->tmp_folder(), file_address.c_str(), true)) {
      application->site()->import_download(kind.c_str(), path);
    }
    // An import has no page of its own to return; the request ends as cancelled whether or not the
    // download worked.
    finish_cancelled(request);
    return;
  }
  if (engine_.is_own_url(uri.c_str())) {
    answer_script(request, uri);
    return;
  }
  std::string path;
  std::string reason;
  // A path outside the registered roots or one that cannot be resolved gets a 404, and the reason
  // goes to the log.
  if (!files_.resolve(uri.c_str(), &path, &reason)) {
    Log("not served: " + uri + " (" + reason + ")");
    finish_text(request, 404, "<html><body>Not found.</body></html>");
    return;
  }
  finish_file(request, path);
}

// Carries one request through the engine. The sender is checked first, then the body is read, and
// busy_ is set for just the span in which the engine works. Refusals return before that, so they
// leave no state behind.
void TSDIAppForm::answer_script(WebKitURISchemeRequest* request, const std::string& uri) {
  const std::string origin = HeaderOf(request, "Origin");
  // A portal page is loaded from memory under its own http address, so it does not count as an own
  // page. It may ask for another portal page when it is the committed page, sends no Origin and
  // the address holds just the portal fields.
  const bool from_portal = !portal_shown_.empty() && committed_ == portal_shown_ && origin.empty() &&
                           IsPortalRequest(request_text(std::string(), uri));
  if (!from_portal && !from_own_page(origin, committed_, OwnRoot())) {
    Log("a request to the engine from outside its pages refused (from " + (origin.empty() ? committed_ : origin) +
        ")");
    finish_text(request, 403, "<html><body>This address answers only the program's own pages.</body></html>");
    return;
  }
  std::string body;
  if (!ReadBody(request, &body)) {
    Log("a posted request over the limit of " + std::to_string(kBodyLimit) + " bytes refused");
    finish_text(request, 413, "<html><body>The request is too large.</body></html>");
    return;
  }
  const bool posted = !body.empty();
  // Fields may come from the address or from the body; both are merged into one text for the
  // engine.
  const std::string text = request_text(body, uri);
  brz9_2007_main* application = engine_.application();
  if (application == nullptr) {
    finish_text(request, 503, "<html><body>The engine is not running.</body></html>");
    return;
  }
  // From here on_scheme queues engine requests and on_delete postpones the close. Each way out
  // below has to clear the flag again.
  busy_ = true;
  last_request_ = text;
  LogRequest(text);
  DecodInput fields;
  fields.ReadEnviroment(0, nullptr, text.c_str());
  bool carried_out = false;
  // Three outcomes: a request carried out here needs no page, an intercepted one without a body
  // gets a page that repeats it, and an intercepted one with a body falls through to the engine.
  // The last case keeps the repeated request from being diverted again.
  if (application->intercept_request(&fields, text.c_str(), posted, &carried_out) && (carried_out || !posted)) {
    busy_ = false;
    if (carried_out) {
      finish_cancelled(request);
    } else {
      // The folder is passed in two parts: "/t/a/b" is split into "/t/a" and "b".
      std::filesystem::path day(application->localiser()->day_temp_folder());
      const std::string page = write_repost_page(day.parent_path().string(), day.filename().string(), uri, text);
      if (page.empty()) {
        finish_text(request, 500, "<html><body>The page could not be written.</body></html>");
      } else {
        finish_file(request, page);
      }
    }
    schedule_queued();
    return;
  }
  const std::string page = engine_.answer(text);
  ++answered_;
  busy_ = false;
  // The answer itself may have asked for the end. The request is finished before the window goes,
  // as destroying it takes the view along, and closing_ tells document_complete that the closing
  // is under way.
  if (close_now() && window_ != nullptr) {
    finish_cancelled(request);
    closing_ = true;
    gtk_widget_destroy(window_);
    return;
  }
  std::string portal_file;
  std::string portal_address;
  brz9_2007* site = application->site_object();
  // Portal pages do not come back as the answer to this request. It is cancelled, and the page is
  // loaded afterwards as a navigation of its own.
  if (site != nullptr && site->take_portal_page(&portal_file, &portal_address)) {
    finish_cancelled(request);
    show_portal_page(portal_file, portal_address);
  } else if (page.empty()) {
    finish_text(request, 404, "<html><body>No page.</body></html>");
  } else {
    // A partial answer is only a piece of a page, so it must not become the page that is loaded
    // again after a crash.
    if (application->site() == nullptr || !application->site()->partial_answer()) last_page_ = page;
    finish_file(request, page);
  }
  // The page is the view's now: while it is laid out, the answer's housekeeping is done and the
  // space of the files it removed is freed.
  brz::DoWorkLeftAfterAnswer();
  brz::fs::LetRemovedFilesGo();
  schedule_queued();
}

void TSDIAppForm::show_portal_page(const std::string& file, const std::string& address) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in || view_ == nullptr) {
    Log("the portal page cannot be shown: " + file);
    return;
  }
  // Used as the base address of the loaded text and compared with committed_ in answer_script, so
  // both places need the same spelling.
  portal_shown_ = IsHttp(address) ? address : "http://" + address;
  portal_html_ = bytes.str();
  // Loaded once the engine's request has ended.
  if (portal_idle_ != 0) return;
  // The callback reads the members when it runs. If a second portal page arrives before that, no
  // new source is added and the later page is the one shown.
  portal_idle_ = g_idle_add(
      [](gpointer data) {
        auto* self = static_cast<TSDIAppForm*>(data);
        // Cleared because the source ends with this call; the destructor would otherwise remove an
        // id that no longer exists.
        self->portal_idle_ = 0;
        if (self->view_ != nullptr) {
          webkit_web_view_load_html(self->view_, self->portal_html_.c_str(), self->portal_shown_.c_str());
        }
        return G_SOURCE_REMOVE;
      },
      this);
}

// Works through an idle callback, so the current request's handler returns first and queued
// requests do not nest inside it. It is called with an empty queue too, because run_queued also
// takes up a postponed close.
void TSDIAppForm::schedule_queued() {
  if (idle_ != 0) return;
  idle_ = g_idle_add(
      [](gpointer data) {
        auto* self = static_cast<TSDIAppForm*>(data);
        // Cleared before the queue runs, so requests handled there can schedule the next round.
        self->idle_ = 0;
        self->run_queued();
        return G_SOURCE_REMOVE;
      },
      this);
}

void TSDIAppForm::run_queued() {
  // busy_ is tested on each turn, since this callback may itself run inside a main loop that an
  // engine answer started.
  while (!busy_ && !queue_.empty()) {
    WebKitURISchemeRequest* request = queue_.front();
    // Taken out before it is handled, so a nested run cannot pick up the same request. The
    // reference from on_scheme is dropped afterwards.
    queue_.pop_front();
    handle(request);
    g_object_unref(request);
  }
  if (!busy_ && queue_.empty() && close_wanted_ && window_ != nullptr) {
    close_wanted_ = false;
    // Raises "delete-event" again, so on_delete gets to ask its question now that the engine is
    // idle.
    gtk_window_close(GTK_WINDOW(window_));
  }
}

bool TSDIAppForm::close_now() {
  brz9_2007_main* application = engine_.application();
  if (application == nullptr || application->site() == nullptr) return false;
  // EXIT, an installation or restart that closes the window after its page, or an uninstall.
  const brz9_2007* site = application->site_object();
  return close_asked_ || application->site()->exit_seen() || (site != nullptr && site->close_after_page());
}

// The whole file is read into memory before the answer is given, so the engine may remove or
// rewrite it while WebKit is still reading the stream.
void TSDIAppForm::finish_file(WebKitURISchemeRequest* request, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (!file) {
    finish_text(request, 404, "<html><body>Not found.</body></html>");
    return;
  }
  const std::string data = bytes.str();
  GBytes* content = g_bytes_new(data.data(), data.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(content);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(data.size()));
  webkit_uri_scheme_response_set_content_type(response, served_content_type(path));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_request_finish_with_response(request, response);
  // The response, the stream and the bytes hold on to each other as needed; these calls drop just
  // the references made here.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(content);
}

// The length is in bytes and the type names UTF-8, so text must already be in that encoding.
void TSDIAppForm::finish_text(WebKitURISchemeRequest* request, int status, const std::string& text) {
  GBytes* content = g_bytes_new(text.data(), text.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(content);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(text.size()));
  webkit_uri_scheme_response_set_content_type(response, "text/html; charset=utf-8");
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(content);
}

// Ends a request that has no page to give. The error is still ours after the call and is freed
// here.
void TSDIAppForm::finish_cancelled(WebKitURISchemeRequest* request) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "cancelled");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// --- The browser's events ---

gboolean TSDIAppForm::on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                                       WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<TSDIAppForm*>(data);
  // Other decisions, such as those about responses, are left to WebKit: FALSE means its default
  // applies, TRUE means the decision was made here.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (IsHttp(uri) && !self->online_) {
    Log("off-line: not loaded " + uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // A search on the service's site can take a while, so its progress window opens before the load
  // starts. It is closed by document_complete or on_load_failed, whichever comes.
  if (IsHttp(uri) && is_service_search(usr_data_of(request_text(std::string(), uri)))) {
    brz9_2007_main* application = self->engine_.application();
    self->search_progress_.set_talk(application != nullptr ? application->user() : nullptr);
    self->search_progress_.open_localised(self->window_, kInetAccCapt.id, 18, BuiltInTextDefault(kInetAccCapt), 2,
                                          nullptr, "brz_progress_brief1");
    self->search_progress_.clear();
    self->search_progress_.set_position(30);
    self->search_progress_.set_localised(5004, kInetAcc.id, 18, BuiltInTextDefault(kInetAcc));
  }
  // There is one view, so a link that wants a new window is loaded in this one and the new window
  // is declined.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    self->load_address(uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

void TSDIAppForm::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<TSDIAppForm*>(data);
  // Recorded at the commit, not at the start of a load: until then the old page is still shown and
  // is the one that sends requests. answer_script judges a sender by this address.
  if (event == WEBKIT_LOAD_COMMITTED) {
    const char* uri = webkit_web_view_get_uri(view);
    self->committed_ = uri != nullptr ? uri : "";
  }
  self->update_history_buttons();
  if (event == WEBKIT_LOAD_FINISHED) self->document_complete();
}

gboolean TSDIAppForm::on_load_failed(WebKitWebView* /*view*/, WebKitLoadEvent /*event*/, gchar* /*uri*/,
                                     GError* /*error*/, gpointer data) {
  auto* self = static_cast<TSDIAppForm*>(data);
  // A failed load may not reach the success path, so both progress windows are closed here too.
  self->search_progress_.close();
  self->bridge_->progress_close();
  self->update_history_buttons();
  // FALSE leaves the display of the error to WebKit.
  return FALSE;
}

// Runs after each finished load: closes the progress windows, lets the site work on its command
// line and then closes the window if that is wanted.
void TSDIAppForm::document_complete() {
  search_progress_.close();
  brz9_2007_main* application = engine_.application();
  if (application == nullptr) return;
  bridge_->progress_close();
  // Running the command line can itself bring about another finished load; the flag keeps that one
  // from entering a second time.
  if (command_line_running_) return;
  command_line_running_ = true;
  if (application->site() != nullptr) application->site()->run_command_line();
  command_line_running_ = false;
  // closing_ prevents a second destroy when answer_script has already begun to close the window.
  if (close_now() && !closing_ && window_ != nullptr) {
    closing_ = true;
    gtk_widget_destroy(window_);
  }
}

void TSDIAppForm::on_process_terminated(WebKitWebView* /*view*/, WebKitWebProcessTerminationReason reason,
                                        gpointer data) {
  auto* self = static_cast<TSDIAppForm*>(data);
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED           ? "it crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it ran out of memory"
                                                                      : "it was ended";
  Log(std::string("the web process stopped: ") + why);
  // The process that sent these requests is gone, so they are released without an answer.
  for (WebKitURISchemeRequest* request : self->queue_) g_object_unref(request);
  self->queue_.clear();
  // Once the limit was reached, later stops are just logged and neither counted nor followed by a
  // reload.
  if (self->crash_stop_) return;
  const gint64 now = g_get_monotonic_time();
  self->crashes_.push_back(now);
  while (!self->crashes_.empty() && now - self->crashes_.front() > 60 * G_USEC_PER_SEC) self->crashes_.pop_front();
  // The list holds the stops of the last 60 seconds. Stops at 0, 20 and 50 s make three and end
  // the reloading; at 0, 20 and 70 s the first has dropped out, two remain and the page is loaded
  // again.
  if (self->crashes_.size() >= kMaxCrashes) {
    self->crash_stop_ = true;
    const std::string text = std::string("The page view stopped three times within a minute (") + why +
                             "). The page is not loaded again.";
    SysMessageBox(self->window_, text.c_str(), "Brazenhall", MB_OK | MB_ICONERROR);
    return;
  }
  // Loads the last full page from its file, so the engine does not have to carry out the request
  // again.
  if (!self->last_page_.empty()) self->load_address(brz_file_address(self->last_page_.c_str()));
}

void TSDIAppForm::on_mouse_target(WebKitWebView* /*view*/, WebKitHitTestResult* hit, guint /*modifiers*/,
                                  gpointer data) {
  auto* self = static_cast<TSDIAppForm*>(data);
  // Context 1 is for link addresses alone; the start failure pushed under context 0 is not removed
  // by it.
  gtk_statusbar_remove_all(GTK_STATUSBAR(self->status_), 1);
  if (webkit_hit_test_result_context_is_link(hit)) {
    const char* uri = webkit_hit_test_result_get_link_uri(hit);
    if (uri != nullptr) gtk_statusbar_push(GTK_STATUSBAR(self->status_), 1, uri);
  }
}

// Decides about the close button: TRUE keeps the window, FALSE lets GTK destroy it, which leads to
// on_destroy.
gboolean TSDIAppForm::on_delete(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer data) {
  auto* self = static_cast<TSDIAppForm*>(data);
  // The engine is in the middle of an answer that needs the form. The wish is noted, and
  // run_queued closes the window once the queue is empty.
  if (self->busy_) {
    self->close_wanted_ = true;
    return TRUE;
  }
  // Without an engine there is no work to lose and no question is asked.
  if (!self->options_.ask_on_close || self->engine_.application() == nullptr) return FALSE;
  // The site asked to close without the question (an installation, a restart, an uninstall).
  const brz9_2007* site = self->engine_.application()->site_object();
  const brz_abs2* router = self->engine_.application()->site();
  if (self->close_asked_ || (site != nullptr && site->close_after_page()) ||
      (router != nullptr && router->uninstall_asked())) {
    return FALSE;
  }
  const int answer = self->bridge_->message_box(kExitNow.id, 18, BuiltInTextDefault(kExitNow), kWarning.id, 18,
                                                BuiltInTextDefault(kWarning), MB_YESNO | MB_ICONQUESTION);
  // Only a clear yes closes the window; dismissing the box gives another answer and keeps it open.
  return answer == IDYES ? FALSE : TRUE;
}
