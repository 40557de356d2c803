// brz9_2007_main: the desktop program's application object. It makes the module, the user and the
// site (create_shell: the network-install check, the module, the log, the start login and its
// request dump, the session's run mode, the Internet user of run mode 3, the site and the start
// dialog) and takes them down again (destroy_shell), keeps the day-log event table, logs the
// session's state and the request's events, and gives the database list of the address box.
#ifndef BRZ_SITE_BRZ9_2007_MAIN_H_
#define BRZ_SITE_BRZ9_2007_MAIN_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "lexicon/built_in_texts.h"
#include "site/brz_main_abs.h"
#include "users/lg2_events.h"

class brz9_2007;
class brz9_2007_module;
class brz9_2007_site_user;
class brz9_2007_user;
class brz9_2007_users_module;
class brz9_win_shell_abs;

// The messages of a failed start login (language 18).
inline constexpr BuiltInText kStartLoginHeadline{"start_login_head", "Внимание!"};
inline constexpr BuiltInText kStartLoginFailed{"start_login_failed", "Ошибка при вводе инеми и/или пароля!"};

// The setting that holds the portal's shared secret, which a run-mode-3 request must carry (field
// _Secret) before its Internet user is registered or logged in; no default.
inline constexpr char kInetUserSecretKey[] = "inet_user_secret";

class brz9_2007_main : public brz_main_abs {
 public:
  static constexpr size_t kCommandLineSize = 256;

  explicit brz9_2007_main(int32_t instance);
  ~brz9_2007_main() override;

  const char* settings_file_name() override;
  const char* script_folder() override { return "lib"; }
  const char* css_file_name() override { return "brz9_2007.css"; }
  brz_abs2* create_shell(brz_Localisator* localiser, int32_t first, int32_t second) override;
  void destroy_shell(brz_abs2* site) override;
  UNIPAGE* new_page(const char* page_file, const char* swap_file, const char* swap_address,
                    htm_SWAP_project_abs* project) override;
  void delete_page(UNIPAGE* page) override;
  lg2_Events_abs* events() override { return &events_; }
  // With an open session: event 0 with the module name, the user name, "guest" or "reg" and the
  // request's XFrom.
  void log_request_events() override;
  // Stores the services object's command line as the user's [run] command_line.
  void attach_user() override;
  // The site's print and export interception (brz9_2007::intercept_print_export); false without a site.
  bool intercept_request(DecodInput* fields, const char* text, bool posted, bool* cancel) override;
  void set_user_font_size(const char* size) override;
  void set_user_data_language(uint8_t language) override;

  // The address-box list of databases (see brz_abs2::first_database); false when none.
  bool first_database(char* address, char* caption);
  bool next_database(char* address, char* caption);
  // The session dump: use_extended_database, run_time_mode, XFrom_portal, EditionPref.
  void log_session_state();
  // The Internet user of run mode 3 (see the file comment of the .cc).
  void create_inet_user();
  // The run mode of an Internet start may move by the start request; it does not here.
  void decide_run_mode() {}
  // The user's [run] command_line into buffer (kCommandLineSize bytes).
  void saved_command_line(char* buffer);

  brz9_2007_module* module() const { return module_.get(); }
  brz9_2007_user* user() const { return user_.get(); }
  brz9_2007* site_object() const { return site_; }
  // The main window's bridge that the site gets when it is made (null: none).
  void set_window(brz9_win_shell_abs* window) { window_ = window; }
  // Why the last start failed ("" when it did not).
  const std::string& start_error() const { return start_error_; }

 protected:
  brz9_2007_module* main_module() override { return module_.get(); }
  usr_base* main_user() override;

 private:
  // The shared-folder install check of run mode 6; ends the program when it fails.
  bool check_network_install(brz_Localisator* localiser);
  // Logs the request fields of the start (no password, the token cut).
  void log_request_fields(const char* banner_in, const char* banner_out);
  // The start login of step 6 by name and password; true when the user is logged in by name.
  bool start_login_by_name();
  // The start dialog: the on-line choice of the services object (off-line without one).
  bool run_start_dialog();
  void take_start_error();

  int32_t instance_;
  char name_[260] = {};
  std::unique_ptr<brz9_2007_module> module_;
  std::unique_ptr<brz9_2007_users_module> users_module_;
  std::unique_ptr<brz9_2007_user> user_;
  std::unique_ptr<brz9_2007_site_user> site_user_;
  brz9_2007* site_ = nullptr;
  brz9_win_shell_abs* window_ = nullptr;
  brz9_Events events_;
  std::string start_error_;
  bool extended_database_ = false;
  std::string edition_prefix_;
};

#endif  // BRZ_SITE_BRZ9_2007_MAIN_H_
