// The commands that open, delete and install databases: OPENDB (on disc and on line), the panel in
// its two modes (MNG_OPEN, MNG_KILL), KILL, INSTALL, and the installation from a folder.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/editions.h"
#include "engine/win_service.h"
#include "engine/win_shell.h"
#include "lexicon/built_in_texts.h"
#include "platform/file_system.h"
#include "platform/removable_media.h"
#include "platform/sys_message.h"
#include "site/brz9_2007.h"
#include "site/site_user.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/brz9_2007_user.h"

namespace {

// Opens, shows, deletes and installs databases, each being a sub-folder of the module's database
// folder. Apart from on-line opening, which open_online_database finishes, the command handlers
// show the index page or the database panel and close with end_request. Installation has two
// entrances: install_command gets the path of a brz9.bin from removable media or a file dialog,
// and install_db_from searches a given folder. Both lead to install_copy, which asks the user and
// has the shell service copy the edition folder.
constexpr BuiltInText kInstallFromQuestion{"install_db_paht",
                                           "Установить базу данных из\n\n%s\n\nна жеский диск?\n\n"};
constexpr BuiltInText kInstallQuestion{"install_db", "Установить базу данных на жеский диск?^^"};
constexpr BuiltInText kWarningCaption{"warning", "Внимание"};
constexpr char kChooseSourceTitle[] = "укажите источник";

constexpr char kInstallFileName[] = "brz9.bin";
constexpr char kMediaMarkFile[] = "root.inf";
constexpr char kMediaDatabaseFolder[] = "db";

// The folder of the module's database section ("" when the setup file names none).
std::string DatabaseFolder(brz9_2007_module* module) {
  // A missing module and a null folder both become "", so callers need only test for empty.
  if (module == nullptr) return std::string();
  const char* folder = module->database_folder();
  return folder != nullptr ? folder : "";
}

// Equal without regard to ASCII case.
bool EqualNoCase(const std::string& a, const char* b) {
  const size_t length = std::strlen(b);
  // Equal lengths are settled first, so the loop's index is valid in both strings. Adding 32 turns
  // 'B' (66) into 'b' (98); bytes outside A to Z must match exactly.
  if (a.size() != length) return false;
  for (size_t i = 0; i < length; ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The existing entry "<folder>/<name>" found without regard to case ("" when none).
std::string FindNoCase(const std::string& folder, const char* name) {
  return brz::fs::ResolveExisting(brz::fs::JoinPath(folder, name).c_str());
}

// The sub-folders of a folder (no links), in name order.
std::vector<std::string> SubFolders(const std::string& folder) {
  std::vector<brz::fs::FolderEntry> entries;
  std::vector<std::string> out;
  // A folder that cannot be listed looks the same to callers as one without sub-folders.
  if (!brz::fs::ListFolder(folder.c_str(), &entries)) return out;
  for (const brz::fs::FolderEntry& entry : entries) {
    if (entry.is_folder && !entry.is_link && brz::fs::IsPlainName(entry.name.c_str())) out.push_back(entry.name);
  }
  // Both installation searches take the first match, so the sorting decides which edition that is.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

bool brz9_2007::ask_yes_no(const BuiltInText& question, const char* detail) {
  char text[kPathSize * 4];
  char caption[64];
  page_text(question, text, sizeof text);
  page_text(kWarningCaption, caption, sizeof caption);
  std::string shown = text;
  // The detail is put in by plain replacement, not by printf, so percent signs in a path stay as
  // they are. Only the first "%s" is replaced. Any answer other than IDYES counts as no.
  const size_t at = shown.find("%s");
  if (detail != nullptr && at != std::string::npos) shown.replace(at, 2, detail);
  return SysMessageBox(nullptr, shown.c_str(), caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool brz9_2007::open_database_command() {
  ensure_zones();
  if (std::strcmp(argument(0), "inet") == 0) return open_online_database(argument(1), argument(2));
  // The current database is closed before the new one is tried, so a failed open ends at the panel
  // with the old one already closed.
  close_db();
  const char* id = argument(1);
  // Only a plain folder name of a usable edition opens (open_db checks it again).
  if (std::strcmp(argument(0), "disk") == 0 && brz::fs::IsPlainName(id) && open_db(id)) {
    if (window_ != nullptr) window_->select_address(id);
    set_static_page_name(index_page_name());
    set_zone_name("SttPage");
    page_kind_ = -1;
    return end_request();
  }
  // Reached for an unknown first argument, a name that is not plain, or an edition that does not
  // open.
  show_database_panel(false);
  return end_request();
}

bool brz9_2007::panel_command(bool deletion) {
  ensure_zones();
  show_database_panel(deletion);
  return end_request();
}

bool brz9_2007::kill_database_command() {
  ensure_zones();
  const char* id = argument(1);
  // The window is required because its delete_tree does the deleting.
  if (window_ != nullptr && brz::fs::IsPlainName(id)) {
    // Closed before the deletion, so that files of the open database are not removed while in use.
    close_db();
    brz_editions_mgr editions(module_, site_user_, module_ != nullptr ? module_->setup_ini() : nullptr,
                              module_ != nullptr ? module_->database_section() : "DATABASE", nullptr,
                              nullptr);
    // Only a usable edition folder is ever deleted; the bridge removes links, never follows them.
    if (is_edition_folder(editions.database_folder(), id)) {
      const std::string folder = brz::fs::JoinPath(editions.database_folder(), id);
      if (!window_->delete_tree(folder.c_str())) Brz_WriteToLogFile("KILL - the folder was not deleted");
    } else {
      Brz_WriteToLogFile("KILL - not an edition folder; nothing deleted");
    }
    // Done whether or not the folder was deleted, so the address list is read anew in each case.
    window_->refill_address_list();
    window_->select_address(nullptr);
  } else {
    Brz_WriteToLogFile("KILL - nothing deleted");
  }
  // The panel returns in open mode, so deleting a second database takes another MNG_KILL.
  show_database_panel(false);
  return end_request();
}

bool brz9_2007::install_command() {
  close_db();
  char path[kPathSize] = {};
  if (!find_install_source(path, sizeof path, kInstallFileName)) {
    // find_install_source may leave a path behind when the user answers no to it; clearing it
    // keeps the refused path out of the file dialog.
    path[0] = '\0';
    if (!ServiceChooseFile(0, kChooseSourceTitle, path, sizeof path, kInstallFileName)) path[0] = '\0';
  }
  // The result is not used: the panel is shown after a refused or failed copy as well.
  if (path[0] != '\0') install_from_path(path);
  ensure_zones();
  show_database_panel(false);
  return end_request();
}

// "/media/cd/db/ed1/brz9.bin" splits into the file brz9.bin, the edition "ed1" and the folder
// "/media/cd/db". "/ed1/brz9.bin" leaves an empty folder, which is passed on as "/".
// "ed1/brz9.bin" has no second slash and gives false.
bool brz9_2007::install_from_path(const char* path) {
  std::string source = path;
  const size_t slash = source.rfind('/');
  if (slash == std::string::npos) return false;
  const std::string file = source.substr(slash + 1);
  if (!EqualNoCase(file, kInstallFileName)) {
    Brz_WriteToLogFile("INSTALL - the file chosen is not brz9.bin; nothing copied");
    return false;
  }
  source.resize(slash);
  const size_t parent = source.rfind('/');
  if (parent == std::string::npos) return false;
  const std::string edition = source.substr(parent + 1);
  const std::string folder = source.substr(0, parent);
  const std::string database = DatabaseFolder(module_);
  if (edition.empty() || database.empty()) return false;
  return install_copy(database.c_str(), folder.empty() ? "/" : folder.c_str(), edition.c_str());
}

bool brz9_2007::find_install_source(char* path, size_t size, const char* file_name) {
  if (path == nullptr || size == 0) return false;
  path[0] = '\0';
  // The first medium with a root.inf decides the search; later media are not tried, even when it
  // has no db folder or no edition with the file.
  for (const std::string& media : brz::RemovableMediaFolders()) {
    if (FindNoCase(media, kMediaMarkFile).empty()) continue;
    const std::string databases = FindNoCase(media, kMediaDatabaseFolder);
    if (databases.empty()) return false;
    for (const std::string& name : SubFolders(databases)) {
      const std::string found = FindNoCase(brz::fs::JoinPath(databases, name), file_name);
      if (found.empty()) continue;
      // Room for the terminating zero is needed: a buffer of 260 takes a path of at most 259
      // bytes.
      if (found.size() >= size) return false;
      StrCheckCopy(path, found.c_str(), size);
      return ask_yes_no(kInstallFromQuestion, found.c_str());
    }
    return false;
  }
  return false;
}

bool brz9_2007::install_copy(const char* database_folder, const char* source_folder, const char* edition) {
  win_service_abs* service = current_win_service();
  // Checked before the question, so the user is not asked about a copy that cannot start.
  if (service == nullptr || !brz::fs::IsPlainName(edition)) return false;
  if (!ask_yes_no(kInstallQuestion, nullptr)) return false;
  const std::string target = brz::fs::JoinPath(database_folder, edition);
  const std::string source = brz::fs::JoinPath(source_folder, edition);
  // copy_tree takes the target before the source; swapping them would copy in the wrong direction.
  return service->copy_tree(18, "Copyng...", target.c_str(), source.c_str());
}

bool brz9_2007::install_db_from(const char* folder) {
  // The result is true on every path and does not tell whether anything was installed.
  if (folder == nullptr) return true;
  const std::string database = DatabaseFolder(module_);
  for (const std::string& name : SubFolders(folder)) {
    const std::string header = brz::fs::JoinPath(brz::fs::JoinPath(folder, name), kInstallFileName);
    if (!brz::fs::ExistsExact(header.c_str())) continue;
    // After a successful copy the window goes to the start address with the current session code.
    if (!database.empty() && install_copy(database.c_str(), folder, name.c_str()) && window_ != nullptr) {
      char address[kPathSize * 2];
      const char* script = module_ != nullptr ? module_->own_script_url(true) : "";
      const char* session = site_user_ != nullptr ? site_user_->session_code() : "";
      std::snprintf(address, sizeof address, "%s?SSr=%s&usr_data=BackToSTART", script, session);
      window_->navigate(address);
    }
    // Only the first sub-folder holding the file is handled, even if its copy was refused or
    // failed.
    break;
  }
  return true;
}
