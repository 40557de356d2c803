// The desktop program's application object: making and taking down module, user and site, the
// session's state and the request's events in the logs, and the user's saved command line.
#include "site/brz9_2007_main.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/brz9_2007_module.h"
#include "engine/localiser.h"
#include "engine/win_service.h"
#include "engine/xmodule_abs.h"
#include "platform/drive_kind.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/sys_message.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_page.h"
#include "site/site_user.h"
#include "site/users_module.h"
#include "text/lang_names.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "site/install_folder.h"
#include "users/all_users.h"
#include "users/brz9_2007_user.h"
#include "users/user_names.h"
#include "users/user_ini.h"

namespace {

// The mere presence of this file in the program folder marks a network installation;
// check_network_install does not read its content.
constexpr char kNetworkMarker[] = "brzlan.dll";
// Created in the user's local folder to prove that files can be made there before the work folder
// is moved.
constexpr char kNetworkCheckFile[] = "chek_zod.ini";
constexpr char kNetworkRefused[] = "LAN access canceled!\n\nexpected 'local folder'\n\nin 'command line'";
constexpr char kDataIn[] = ">>>>>>>>>>>>>>> DATA RECEIVED from http >>>>>>>>>>>>>>>>>>>";
constexpr char kDataOut[] = "<<<<<<<<<<<<<<< DATA RECEIVED from http <<<<<<<<<<<<<<<<<<<";
constexpr char kInstallKey[] = "brz9";
constexpr size_t kMessageSize = 512;

void Log(const char* text) { Brz_WriteToLogFile(text); }

// Whether a field's value must stay out of the log: passwords and secrets of any spelling.
bool IsSecretField(const char* name) {
  // The name is lowered by hand for A to Z only, so the test does not depend on the locale:
  // "PWord" becomes "pword" and "_Secret" becomes "_secret", and both are held back by the search
  // below.
  std::string lower;
  for (const char* c = name; *c != '\0'; ++c) lower += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c + 32 : *c);
  return lower.find("pass") != std::string::npos || lower.find("pword") != std::string::npos ||
         lower.find("secret") != std::string::npos;
}

// Callback for scan_all, called with one request field at a time. Secret fields are dropped
// without a trace, session codes are cut to their first four characters, and the rest is logged in
// full.
bool LogField(const char* name, const char* value, void* /*user*/) {
  if (IsSecretField(name)) return true;
  if (std::strcmp(name, "SSr") == 0 || std::strcmp(name, "PrimSSr") == 0) {
    // Four characters are enough to match log entries of one session without writing a usable code
    // to the log.
    LogValue(name, "%.4s...", value);
    return true;
  }
  LogValue(name, "%s", value);
  return true;
}

// Constant-time comparison of two texts of outside input.
bool SameSecret(const char* a, const char* b) {
  const size_t la = std::strlen(a);
  const size_t lb = std::strlen(b);
  // Unequal lengths set diff at the start, and the loop can only add bits to it, so a text that is
  // merely a prefix of the other is refused.
  unsigned char diff = la == lb ? 0 : 1;
  // The index wraps round b, so the loop runs over the whole of a even when b is shorter, with no
  // early exit at the first difference. For an empty b the divisor becomes 1 and the terminating
  // zero is read, which avoids a division by zero.
  for (size_t i = 0; i < la; ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i % (lb == 0 ? 1 : lb)]);
  // Two empty texts do not count as equal, so an empty stored secret cannot be matched by an empty
  // field.
  return diff == 0 && lb != 0;
}

// The name of an Internet user of a portal: "<8 hex>@<8 hex>$$" and the like, of plain characters.
bool IsPortalUserName(const char* name) {
  const size_t length = std::strlen(name);
  // The length is tested first, which keeps the fixed positions inside the text. The shortest form
  // is 8 + 1 + 8 + 2 = 19 characters, with '@' at index 8 and '$' at 17 and 18; up to 12 more may
  // follow.
  if (length < 19 || length > 31 || name[8] != '@' || name[17] != '$' || name[18] != '$') return false;
  for (const char* c = name; *c != '\0'; ++c) {
    // The eight characters on either side of the '@' may be any from this set, not only hex
    // digits. Slashes, blanks and control characters are refused.
    const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                       *c == '@' || *c == '$' || *c == '_' || *c == '-' || *c == '.';
    if (!plain) return false;
  }
  return name[0] != '.';
}

// Starts the exit command from its argument list (never through a shell), in a process group of
// its own so that it outlives this program; it is not waited for.
void run_exit_command(const std::vector<std::string>& command) {
  // Only an absolute path is started, so the program found does not depend on the search path or
  // the current folder. An empty list means that no exit command was set.
  if (command.empty() || command[0].empty() || command[0][0] != '/') return;
  brz::SpawnRequest request;
  request.argv = command;
  request.own_process_group = true;
  std::string error;
  if (brz::SpawnProcess(request, &error) < 0) Log(("the exit command did not start: " + error).c_str());
  else Log("the exit command was started");
}

}  // namespace

brz9_2007_main::brz9_2007_main(int32_t instance) : instance_(instance) {}

// Objects go in the reverse order of their making, because each was given a pointer to an earlier
// one: the site uses the module and the site user, the site user uses the user, and so on down to
// the module. After destroy_shell the pointers are already null and nothing happens here.
brz9_2007_main::~brz9_2007_main() {
  delete site_;
  site_ = nullptr;
  site_user_.reset();
  user_.reset();
  users_module_.reset();
  module_.reset();
}

const char* brz9_2007_main::settings_file_name() { return kBrzSetupFileName; }

usr_base* brz9_2007_main::main_user() { return user_.get(); }

// Returns true for a network installation that may run, and false when there is nothing to check.
// An installation with the marker but no usable local folder does not return at all: the program
// shows a message and exits.
bool brz9_2007_main::check_network_install(brz_Localisator* localiser) {
  win_service_abs* service = current_win_service();
  if (service == nullptr || localiser->run_mode() != rtMode_HDD_INSTALLED) return false;
  const std::string program = localiser->program_folder();
  if (!brz::fs::ExistsExact(brz::fs::JoinPath(program, kNetworkMarker).c_str())) return false;
  const char* line = service->command_line();
  // A command line that starts with '$' or '~' is accepted as it stands, without moving the work
  // folder.
  if (line != nullptr && (line[0] == '$' || line[0] == '~')) return true;
  bool moved = false;
  // The local folder must be an absolute path on a fixed drive, and creating the check file must
  // succeed; only then is the move tried. If any of these steps fails, moved stays false and the
  // start is refused.
  if (line != nullptr && line[0] == '/' && brz::GetDriveKind(line) == brz::DriveKind::kFixed) {
    const int fd = brz::fs::Create(brz::fs::JoinPath(line, kNetworkCheckFile).c_str());
    if (fd >= 0) {
      brz::fs::Close(fd);
      moved = localiser->move_work_folder(line, program.c_str(), settings_file_name(), pseudo_host());
    }
  }
  if (!moved) {
    SysMessageBox(nullptr, kNetworkRefused, "", MB_OK);
    std::exit(1);
  }
  return true;
}

// Joins the module's queued error texts into start_error_, so "a" and "b" give "a; b". The index
// is that of the last entry, hence the inclusive loop; entries without text leave no stray
// separator.
void brz9_2007_main::take_start_error() {
  start_error_.clear();
  if (module_ == nullptr) return;
  for (int32_t i = 0; i <= module_->last_error_index(); ++i) {
    const one_ErrorMessage* message = module_->error_at(i);
    if (message == nullptr || message->text() == nullptr) continue;
    if (!start_error_.empty()) start_error_ += "; ";
    start_error_ += message->text();
  }
}

// Builds the session from the bottom up: module, users module, user, run mode, site user, site. It
// returns null when the module is not ok or the start login fails, with the reason in
// start_error_. The objects made so far then stay in place, which is why destroy_shell and the
// logging methods test for null.
brz_abs2* brz9_2007_main::create_shell(brz_Localisator* localiser, int32_t /*first*/, int32_t /*second*/) {
  start_error_.clear();
  // This comes before the module is made, as it may move the work folder or end the program.
  const bool network = check_network_install(localiser);
  module_ = std::make_unique<brz9_2007_module>(localiser);
  if (!module_->is_ok()) {
    take_start_error();
    // The server road answers with the error page; the desktop gives the plain text.
    module_->write_error_page(server_road(), nullptr);
    return nullptr;
  }
  module_->open_log(nullptr);
  {
    LogLineGroup lines;
    Log("");
    Log(">>> brz9_2007_main::create_shell");
    const char* address = std::getenv("REMOTE_ADDR");
    if (address != nullptr) LogValue("IP", "%s", address);
  }
  users_module_ = std::make_unique<brz9_2007_users_module>(module_.get());
  user_ = std::make_unique<brz9_2007_user>(users_module_.get());
  int32_t code = 0;
  if (!user_->login_from_request(start_request_text(), 0, &code, !localiser->is_inet_mode())) {
    Log("usr->on(... return false...");
    start_error_ = "the start login failed (code " + std::to_string(code) + ")";
    return nullptr;
  }
  log_request_fields(kDataIn, kDataOut);
  // The start login by name: queued messages when it fails.
  DecodInput* fields = user_->request_fields();
  const char* name = fields->Find("UName");
  const char* password = fields->Find("PWord");
  // Either field alone counts as an attempt, so a password without a name also leads to a login
  // and, if that fails, to the messages further down.
  const bool asked = (name != nullptr && name[0] != '\0') || (password != nullptr && password[0] != '\0');
  bool login_failed = false;
  // If the request has already logged the user in by name, the second login is skipped.
  if (asked && !user_->logged_in_by_name()) login_failed = !start_login_by_name();
  // The session's run mode.
  if (user_->run_mode() == rtMode_UNKNOWN) {
    const char* xfrom = fields->Find("XFrom");
    if (server_road() && xfrom != nullptr && std::strcmp(xfrom, "dravent_guide") == 0) {
      localiser->set_run_mode(rtMode_INET_HDD_RUN_ONLY);
      edition_prefix_ = "DVTD";
    } else if (localiser->is_inet_mode()) {
      decide_run_mode();
    }
    user_->set_run_mode(localiser->run_mode());
  } else {
    const int32_t stored = user_->run_mode();
    // Modes 1 to 3 are the Internet ones. A stored 2 is taken over when the localiser is in
    // Internet mode; on the desktop the same 2 is ignored and the localiser keeps its own mode.
    const bool stored_inet = stored >= 1 && stored <= 3;
    // A stored mode is taken only on its own road.
    if (stored_inet == localiser->is_inet_mode()) localiser->set_run_mode(stored);
  }
  if (localiser->run_mode() == rtMode_INET_HDD_INSTALLED) {
    create_inet_user();
    // Set for this run mode whatever the outcome of create_inet_user, which may return early
    // without having logged anyone in.
    extended_database_ = true;
  }
  if (extended_database_) module_->set_database_section("DATABASE-ex");
  if (localiser->run_mode() == rtMode_INET_PURE) {
    user_->set_shell_language(18);
    user_->set_data_language(18);
    user_->set_trans_language(18);
  } else if (localiser->is_inet_mode()) {
    module_->sys_info();
  }
  site_user_ = std::make_unique<brz9_2007_site_user>(user_.get());
  site_ = new brz9_2007(module_.get(), site_user_.get(), 18);
  site_->set_server_road(server_road());
  site_->set_window(window_);
  if (login_failed) {
    char text[kMessageSize];
    // The lookup takes the language by address and may change it, so it is set again before the
    // second lookup. The message is then queued under the language that came back.
    uint8_t language = 18;
    LookUpBuiltInText(module_->talk_tables(), kStartLoginHeadline, &language, text, kMessageSize);
    module_->set_error_message(language, text);
    language = 18;
    LookUpBuiltInText(module_->talk_tables(), kStartLoginFailed, &language, text, kMessageSize);
    module_->add_error_message(language, text);
  }
  // The flag follows the attempt, not its success, so it is also set after a failed login by name.
  site_->set_resume_view(asked);
  site_->load_languages();
  if (localiser->run_mode() == rtMode_HDD_RUN_ONLY) {
    site_->set_online(false);
  } else if (localiser->run_mode() == rtMode_HDD_INSTALLED) {
    // The dialog is run through site_, so this has to wait until the site exists.
    site_->set_online(run_start_dialog());
    site_->set_network_install(network);
  }
  // The server road: every request is a process of its own; the session's database opens again.
  if (server_road()) site_->reopen_session_database();
  LogLineGroup lines;
  Log("<<< brz9_2007_main::create_shell");
  Log("");
  return site_;
}

// Logs in with the request's UName and PWord. The password is checked first and the login is tried
// only if that succeeds; the user's languages are applied only after both.
bool brz9_2007_main::start_login_by_name() {
  DecodInput* fields = user_->request_fields();
  const std::string name = fields->Find("UName", "");
  std::string password = fields->Find("PWord", "");
  // Only this exact spelling, in lower case, asks for the administrator's login.
  const bool admin = name == "supervisor";
  int32_t code = 0;
  bool done = false;
  if (user_->check_password(name.c_str(), password.c_str(), admin, &code) &&
      user_->login(name.c_str(), password.c_str(), admin, &code, true)) {
    user_->apply_languages();
    done = true;
  }
  // The local copy of the password is overwritten whether or not the login worked.
  std::fill(password.begin(), password.end(), '\0');
  if (!done) Log("the start login by name failed");
  return done;
}

// Writes the request's fields between two banners to whichever log is current. create_inet_user
// calls it again after switching logs, so that the user's own log holds them too.
void brz9_2007_main::log_request_fields(const char* banner_in, const char* banner_out) {
  LogLineGroup lines;
  Log("");
  Log(banner_in);
  Log("");
  user_->request_fields()->scan_all(nullptr, &LogField);
  Log("");
  Log(banner_out);
  Log("");
}

// Without a service no dialog is shown and the answer is offline.
bool brz9_2007_main::run_start_dialog() {
  win_service_abs* service = current_win_service();
  bool online = false;
  if (service != nullptr) site_->run_user_start_dialog(service, user_.get(), &online);
  return online;
}

void brz9_2007_main::log_session_state() {
  // destroy_shell also calls this after a start that failed before the user was made.
  if (user_ == nullptr) return;
  LogLineGroup lines;
  Log("");
  Log(">>> debug session data");
  LogValue("use_extended_database", "%s", extended_database_ ? "true" : "false");
  LogValue("run_time_mode", "%s", RunModeName(user_->run_mode()));
  LogValue("XFrom_portal", "%s", user_->portal_origin());
  LogValue("EditionPref", "%s", edition_prefix_.c_str());
  Log("<<< debug session data");
}

void brz9_2007_main::log_request_events() {
  // Without a temporary folder for the user no event is written.
  if (user_ == nullptr || user_->tmp_folder()[0] == '\0') return;
  // put_event opens the record and end_event closes it; the values put in between belong to this
  // event.
  user_->put_event(kEvNewSession);
  user_->put_value(kLgKeyModule, module_->module_name());
  user_->put_value(kLgKeyName, user_->user_name());
  user_->put_value(kLgKeyType, user_->is_guest() ? "guest" : "reg");
  const char* xfrom = user_->request_fields()->Find("XFrom");
  if (xfrom != nullptr && xfrom[0] != '\0') user_->put_value(kLgKeyXFrom, xfrom);
  user_->end_event();
}

// Registers the portal's user on the first visit, logs that user in and copies the profile fields.
// A missing name or password, or a failed check, leaves the session as it was. Once the log has
// been switched, each way out has to restore the earlier one.
void brz9_2007_main::create_inet_user() {
  DecodInput* fields = user_->request_fields();
  const char* name = fields->Find("_Name");
  const char* password = fields->Find("_Password");
  if (name == nullptr || password == nullptr || name[0] == '\0' || password[0] == '\0') return;
  // Only the portal that shares the secret may make its users here.
  char secret[128] = {};
  const char* given = fields->Find("_Secret");
  // The request is refused unless this installation has a secret of its own, the request's copy
  // matches it and the name has the portal form. All of this is settled before a folder, log file
  // or user is created.
  if (!users_module_->user_setting(kInetUserSecretKey, secret, sizeof secret) || given == nullptr ||
      !SameSecret(secret, given) || !IsPortalUserName(name)) {
    std::memset(secret, 0, sizeof secret);
    Log("creShell_proc_INET_HDD - refused");
    return;
  }
  // The secret is wiped on the accepted path as well as on the refused one, as soon as it is no
  // longer needed.
  std::memset(secret, 0, sizeof secret);
  char folder[kModuleBufferSize] = {};
  module_->log_folder(folder);
  uint16_t y, mo, d, h, mi, s;
  Brz_GetCurDateAndTime(&y, &mo, &d, &h, &mi, &s);
  const std::string logs = std::string(folder) + "/brz9_log/loguser";
  // The parent folder is created first, since the second folder lies inside it.
  DirCreate((std::string(folder) + "/brz9_log").c_str());
  DirCreate(logs.c_str());
  // The 64 extra bytes hold what is added to the folder: 17 characters for the two subfolders, 1
  // for the slash, 20 for date, '$' and time with its final dash, the process number and 8 for the
  // extension.
  char log_name[kModuleBufferSize + 64];
  // For example, process 812 at 14:07:09 on 5 March 2007 gets "2007-03-05$14-07-09-812.loguser".
  // The process number keeps apart two requests that arrive in the same second.
  std::snprintf(log_name, sizeof log_name, "%s/%.4d-%.2d-%.2d$%.2d-%.2d-%.2d-%d.loguser", logs.c_str(), y, mo, d,
                h, mi, s, static_cast<int>(brz::CurrentProcessId()));
  Brz_NewLogFile(log_name);
  Log("creShell_proc_INET_HDD >>>");
  log_request_fields(kDataIn, kDataOut);
  int32_t code = kUsrOk;
  {
    // The block ends the life of this users object before the login below.
    database_all_users users(nullptr, users_module_.get(), user_.get(), nullptr, 0);
    if (users.find_user(false, name, &code) == nullptr) {
      // The failed search may have left a code of its own. It is cleared so that the test after
      // the block sees only the result of the registration.
      code = kUsrOk;
      if (!users.register_user(false, name, password, &code, nullptr, "confirm")) {
        const std::string report = std::string("ERROR! new user auto: ") + name;
        module_->fatal_error(report.c_str());
        Log("ERROR! new user auto!");
        Log(name);
      }
    }
  }
  // A user who already existed takes this path too, so the password given must also fit the
  // existing account.
  if (code != kUsrOk || !user_->login_and_report(name, password)) {
    Log("Error!!!");
    Brz_RestoreLogFile();
    return;
  }
  static const char* const kKeys[] = {"Region", "Company", "FullAddress", "Person", "Titul",
                                      "Phone",  "Fax",     "EMail",       "URL",    "OpenMyData"};
  // Each key is read from the request with a leading underscore and stored without it: "_Region"
  // becomes "Region" in the user's section.
  for (const char* key : kKeys) {
    char value[256];
    uint8_t language = 0;
    user_->request_text(value, sizeof value, &language, ("_" + std::string(key)).c_str());
    // A line break would add lines of its own to user.ini.
    if (std::strchr(value, '\r') != nullptr || std::strchr(value, '\n') != nullptr) {
      LogValue(key, "%s", "(refused: line break)");
      continue;
    }
    LogValue(key, "%s", value);
    user_->SetString(kUserSection, key, value);
  }
  // An absent or empty field leaves the edition prefix as it was.
  const char* prefix = fields->Find("_Pr");
  if (prefix != nullptr && prefix[0] != '\0') edition_prefix_ = prefix;
  user_->set_run_mode(localiser()->run_mode());
  LogValue("SSr", "%.4s...", user_->session_code());
  log_session_state();
  // Both calls below share this small buffer, so each name is logged before the next call
  // overwrites it.
  char code_text[8];
  LogValue("ShellLanguage", "%s", GetLangShortName(user_->shell_language(), code_text));
  LogValue("DataLanguage", "%s", GetLangShortName(user_->data_language(), code_text));
  Log("creShell_proc_INET_HDD <<<");
  Brz_RestoreLogFile();
}

// Takes the session down in the reverse order of create_shell and then does what must wait for its
// end: deleting an uninstalled program's folder and starting the exit command. It also copes with
// a start that stopped halfway.
void brz9_2007_main::destroy_shell(brz_abs2* /*site*/) {
  {
    LogLineGroup lines;
    Log("");
    Log(">>> brz9_2007_main::destroy_shell");
    log_session_state();
  }
  win_service_abs* service = current_win_service();
  char install[kModuleBufferSize] = {};
  // The site knows whether an uninstall was asked for, so this is read before the site is deleted.
  // The conditions run in order, and the path is read only after the first two hold.
  if (site_ != nullptr && site_->uninstall_asked() && service != nullptr &&
      service->read_install_path(kInstallKey, install, sizeof install) && install[0] != '\0') {
    service->delete_install_key(kInstallKey);
  } else {
    // From here on a non-empty path means that the folder is to be deleted, so anything a failed
    // read left in the buffer is cleared.
    install[0] = '\0';
  }
  Log(">>> brz9_2007_main::destroy_shell - 2");
  // The exit command (an installed program to start) outlives the site that set it.
  const std::vector<std::string> exit_command = site_ != nullptr ? site_->exit_command() : std::vector<std::string>();
  delete site_;
  site_ = nullptr;
  site_user_.reset();
  Log("usr->usr_off >>>");
  // The session is closed while the users module and the module beneath it still exist.
  if (user_ != nullptr) user_->close_session();
  Log("usr->usr_off <<<");
  user_.reset();
  {
    LogLineGroup lines;
    Log("delete (brz9_2007_user *)usr ok!");
    Log("delete (brz9_2007_module *)m >>>");
  }
  users_module_.reset();
  module_.reset();
  Log("delete (brz9_2007_module *)m <<<");
  // A non-empty path implies that service is not null, since only the branch that used it leaves
  // the path filled. The folder must also pass the separate check before the whole tree is
  // removed.
  if (install[0] != '\0' && is_deletable_install_folder(install)) service->delete_tree(install);
  // Started last, when the session's objects are gone and any uninstalled folder has been dealt
  // with. An empty list does nothing.
  run_exit_command(exit_command);
  LogLineGroup lines;
  Log("<<< brz9_2007_main::destroy_shell");
  Log("");
}

// The page receives the current site_, so pages are to be made between create_shell and
// destroy_shell. The caller owns the result and gives it back through delete_page.
UNIPAGE* brz9_2007_main::new_page(const char* page_file, const char* swap_file, const char* swap_address,
                                  htm_SWAP_project_abs* project) {
  return new brz9_2007_page(page_file, swap_file, swap_address, site_, project);
}

void brz9_2007_main::delete_page(UNIPAGE* page) { delete page; }

// Saves the service's command line in the user's settings, where saved_command_line reads it back.
void brz9_2007_main::attach_user() {
  win_service_abs* service = current_win_service();
  if (service == nullptr || user_ == nullptr) return;
  const char* line = service->command_line();
  std::string tail = line != nullptr ? line : "";
  // A line break could split the entry in the settings, so such a command line is saved as an
  // empty one rather than cut short.
  if (tail.find_first_of("\r\n") != std::string::npos) tail.clear();
  user_->SetString("run", "command_line", tail.c_str());
}

// The buffer must hold at least kCommandLineSize characters. It is emptied first, so the caller
// gets a valid empty text even when there is no user.
void brz9_2007_main::saved_command_line(char* buffer) {
  if (buffer == nullptr) return;
  buffer[0] = '\0';
  if (user_ != nullptr) user_->GetString("run", "command_line", buffer, kCommandLineSize, "");
}

void brz9_2007_main::set_user_font_size(const char* size) {
  if (user_ != nullptr) user_->set_font_size(size);
}

// The translation language is kept equal to the data language, so both are changed together.
void brz9_2007_main::set_user_data_language(uint8_t language) {
  if (user_ == nullptr) return;
  user_->set_data_language(language);
  user_->set_trans_language(language);
}

// Like next_database, this returns false without touching either buffer when there is no site.
bool brz9_2007_main::first_database(char* address, char* caption) {
  return site_ != nullptr && site_->first_database(address, caption);
}

bool brz9_2007_main::next_database(char* address, char* caption) {
  return site_ != nullptr && site_->next_database(address, caption);
}
