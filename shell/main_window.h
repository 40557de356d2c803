// TSDIAppForm: the main window. A row of navigation buttons with the address box, the browser
// view and a status bar. It makes the services object, the bridge and the engine; its own scheme
// (brz://<pseudo host>) is the only road into the engine: requests to the script address go to
// the engine and are answered with the page or partial answer it writes, one at a time (a request
// that comes while the engine works waits its turn); every other own address is a file served
// from the program's folders. Closing asks first; the engine stops when the window goes.
#ifndef BRZ_SHELL_MAIN_WINDOW_H_
#define BRZ_SHELL_MAIN_WINDOW_H_

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "shell/brz9_win_shell.h"
#include "reports/setup_dialog_runner.h"
#include "shell/gtk_dialogs.h"
#include "shell/report_dialog_host.h"
#include "shell/served_files.h"
#include "site/engine_front.h"

class win_service_qdk_v6;

// How the window starts.
struct window_options {
  std::string program;                 // the program's full file name
  std::vector<std::string> arguments;  // argv after the program name
  bool start_dialog = true;            // show the start dialog
  bool online = false;                 // the choice when the start dialog is not shown
  bool ask_on_close = true;            // ask before closing (tests close without asking)
};

class TSDIAppForm : public shell_window_abs {
 public:
  TSDIAppForm(GtkApplication* application, const window_options& options);
  ~TSDIAppForm() override;
  TSDIAppForm(const TSDIAppForm&) = delete;
  TSDIAppForm& operator=(const TSDIAppForm&) = delete;

  // Start-up: the engine, the first page, the caption, the address box. False (the window stays
  // empty, the reason in the status bar) when the engine cannot start.
  bool start();

  // brz_form_mng_abs and the bridge's needs.
  void enable_controls() override { set_controls(true); }
  void disable_controls() override { set_controls(false); }
  void show_addresses(const address_list& list) override;
  void load_address(const std::string& address) override;
  WindowHandle handle() override { return window_; }
  void close_without_question() override { close_asked_ = true; }

  GtkWidget* window() const { return window_; }
  void set_ask_on_close(bool ask) { options_.ask_on_close = ask; }
  WebKitWebView* view() const { return view_; }
  engine_front& engine() { return engine_; }
  // The number of requests the engine answered, and the text of the last one handed to it.
  int answered() const { return answered_; }
  const std::string& last_request() const { return last_request_; }
  // The host of the print and export set-up dialogs.
  gtk_setup_dialog_host& report_host() { return report_host_; }

  // The buttons.
  void btn_GOClick();
  void btn_GOHOMEClick();
  void btn_OPENDBClick();

  // The request of a database item ("disk:<id>", "inet:<id>"): the page to show, or "".
  std::string open_address(const std::string& address);

 private:
  void build();
  void set_controls(bool enabled);
  void update_history_buttons();
  void show_page(const std::string& path);
  void install_offline_filter();

  // The scheme handler and its parts.
  static void on_scheme(WebKitURISchemeRequest* request, gpointer self);
  void handle(WebKitURISchemeRequest* request);
  void answer_script(WebKitURISchemeRequest* request, const std::string& uri);
  void finish_file(WebKitURISchemeRequest* request, const std::string& path);
  void finish_text(WebKitURISchemeRequest* request, int status, const std::string& text);
  void finish_cancelled(WebKitURISchemeRequest* request);
  // The portal page the engine wrote, shown at the portal's own address (its origin, never the
  // engine's); from there only requests for further portal pages reach the engine.
  void show_portal_page(const std::string& file, const std::string& address);
  void run_queued();
  // Runs the waiting requests once the main loop is idle.
  void schedule_queued();
  bool close_now();

  // The browser's events.
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri, GError* error,
                                 gpointer self);
  static void on_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
  static void on_mouse_target(WebKitWebView* view, WebKitHitTestResult* hit, guint modifiers, gpointer self);
  static gboolean on_delete(GtkWidget* widget, GdkEvent* event, gpointer self);
  // The window goes (closed, or destroyed by the form): its widgets stop calling the form.
  static void on_destroy(GtkWidget* widget, gpointer self);
  void detach_widgets();
  void document_complete();

  GtkApplication* application_;
  window_options options_;
  GtkWidget* window_ = nullptr;
  GtkWidget* buttons_[7] = {};  // OPENDB, back, forward, reload, stop, home, GO
  GtkWidget* combo_ = nullptr;
  GtkListStore* store_ = nullptr;
  GtkWidget* status_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;

  engine_front engine_;
  std::unique_ptr<win_service_qdk_v6> service_;
  win_service_abs* service_before_ = nullptr;
  gtk_progress_view progress_view_;
  gtk_progress_view search_view_;
  std::unique_ptr<brz9_win_shell> bridge_;
  // The set-up dialogs of printing and export, for the window's reports.
  gtk_setup_dialog_host report_host_;
  setup_dialog_runner report_dialogs_{&report_host_};
  report_dialog_runner* report_dialogs_before_ = nullptr;
  brz_progress_dialog_ex search_progress_{&search_view_, nullptr};
  served_files files_;
  bool online_ = false;
  bool command_line_running_ = false;
  bool busy_ = false;
  bool close_wanted_ = false;
  bool closing_ = false;
  bool close_asked_ = false;  // the engine asked to close without the question
  int answered_ = 0;
  std::string last_request_;
  std::deque<WebKitURISchemeRequest*> queue_;
  guint idle_ = 0;
  std::string committed_;   // the address of the document the main frame shows
  std::string portal_shown_;  // the portal page's address last shown (empty: none)
  std::string portal_html_;   // and its text
  guint portal_idle_ = 0;     // the idle source that shows it
  std::string last_page_;   // the last full page file the engine wrote
  std::deque<gint64> crashes_;
  bool crash_stop_ = false;
  std::string open_edition_;  // the edition the window opened by "disk:"
};

#endif  // BRZ_SHELL_MAIN_WINDOW_H_
