// The window's services object.
#include "shell/win_service_qdk_v6.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/localiser.h"
#include "engine/start_dialog_user.h"
#include "online/folder_tree.h"
#include "online/install_copy.h"
#include "online/online_settings.h"
#include "online/remote_call.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/same_file.h"
#include "platform/sys_message.h"
#include "platform/user_folders.h"
#include "shell/brz_progress_dialog.h"
#include "shell/chng_dir_form.h"
#include "shell/copy_db_form.h"
#include "shell/command_tail.h"
#include "shell/gtk_dialogs.h"
#include "shell/shortcuts.h"
#include "shell/t_registry.h"
#include "shell/ui_text.h"
#include "storage/ex_db_set.h"
#include "storage/fa_priv_ini_file.h"
#include "text/log_file.h"

namespace {

constexpr char kPathValue[] = "Path";
// The name the engine records, reads and deletes the installation under.
constexpr char kRecordName[] = "brz9";
// The program file of an installation, the one the engine starts after installing and checks
// before removing an installed folder.
constexpr char kInstalledProgram[] = "brz9";

// The text must fit with its terminator: 4 characters need a size of 5. A longer text is never cut
// short, since part of a path would name another place; the buffer is left empty and the result is
// false.
bool CopyOut(const std::string& text, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  if (text.size() >= size) {
    buffer[0] = '\0';
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Trailing slashes are dropped first: "/opt/brz/" gives "/opt", "/brz" gives "/", and a name
// without a slash gives an empty string, which callers must be ready for.
std::string ParentOf(const std::string& path) {
  std::string folder = path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? "/" : folder.substr(0, slash);
}

// The [Online] settings of the setup file in the program folder (the defaults without one).
online_settings ProgramOnlineSettings(const std::string& program_folder) {
  fa_PrivIniFile setup;
  const std::string file = brz::fs::JoinPath(program_folder, kBrzSetupFileName);
  // A setup file that cannot be loaded is no error; the null makes the reader fall back to its
  // defaults.
  if (setup.Load(file.c_str()) == 0) return read_online_settings(nullptr);
  return read_online_settings(&setup);
}

}  // namespace

// "brz9" gives "\Software\brz9". Reading, writing and deleting all build their key here, so they
// agree on the place.
std::string install_key(const char* name) { return std::string("\\Software\\") + (name != nullptr ? name : ""); }

win_service_qdk_v6::win_service_qdk_v6(const std::string& program, const std::vector<std::string>& arguments)
    : program_(program), tail_(command_tail_of(arguments)) {
  Brz_WriteToLogFile(">>> win_service_qdk_v6::win_service_qdk_v6");
  Brz_WriteToLogFile("<<< win_service_qdk_v6::win_service_qdk_v6");
}

// The block set works inside blocks_folder_, so it is released before the folder is removed from
// under it. The folder's name is empty unless blocks() made one.
win_service_qdk_v6::~win_service_qdk_v6() {
  progress_.reset();
  blocks_.reset();
  if (!blocks_folder_.empty()) remove_tree(blocks_folder_);
}

std::string win_service_qdk_v6::program_folder() const { return ParentOf(program_); }

// Made on first use and then shared by the copies and downloads of this object. Null means there
// is no folder to work in; nothing is remembered then, so the next call tries again.
ExDBSet* win_service_qdk_v6::blocks() {
  if (blocks_ != nullptr) return blocks_.get();
  const std::string cache = brz::ProgramCacheFolder();
  if (cache.empty()) return nullptr;
  // The process id keeps two running programs out of each other's blocks.
  const std::string folder = brz::fs::JoinPath(cache, "services-" + std::to_string(brz::CurrentProcessId()));
  if (!make_folders(cache) || !brz::MakePrivateFolder(folder.c_str())) {
    Brz_WriteToLogFile(("win_service_qdk_v6: no folder for the scans' blocks: " + folder).c_str());
    return nullptr;
  }
  // Set only once the folder has been made, as the destructor removes whatever is named here.
  blocks_folder_ = folder;
  blocks_ = std::make_unique<ExDBSet>(folder.c_str());
  return blocks_.get();
}

int win_service_qdk_v6::online_timeout() const { return ProgramOnlineSettings(program_folder()).timeout_seconds; }

bool win_service_qdk_v6::choose_file(bool save, uint8_t /*language*/, const char* title, char* buffer, size_t size,
                                     const char* filter) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return gtk_choose_file(save, title, buffer, size, filter);
}

bool win_service_qdk_v6::choose_folder(uint8_t /*language*/, const char* caption, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  // The buffer is input as well as output: the form gets its text before anything is written, so
  // it must hold a terminated string on entry.
  TChngDirFrm form(nullptr, buffer);
  if (!form.made()) return false;
  if (caption != nullptr) form.set_caption(caption);
  if (form.run()) CopyOut(form.result(), buffer, size);
  // The result tells whether the buffer holds a folder, not whether the form was confirmed: with
  // "/data" passed in and the form cancelled, "/data" stays and the answer is true. A chosen path
  // too long for the buffer empties it and gives false.
  return buffer[0] != '\0';
}

bool win_service_qdk_v6::copy_tree(uint8_t /*language*/, const char* /*caption*/, const char* target,
                                   const char* source) {
  if (target == nullptr || source == nullptr) return false;
  // The edition appears only whole: the copy goes through a staging folder beside the target, so
  // only the target's parents are made here.
  const std::string parent = ParentOf(target);
  if (!parent.empty() && !make_folders(parent)) {
    Brz_WriteToLogFile(("copy_tree: cannot make " + parent).c_str());
    return false;
  }
  gtk_progress_view view;
  brz_progress_dialog_ex dialog(&view, nullptr);
  install_copy_env env;
  env.blocks = blocks();
  env.dialog = &dialog;
  std::string failure;
  const bool copied = install_copy(env, target, source, &failure);
  // The caller learns only true or false; the reason goes to the log.
  if (!copied) Brz_WriteToLogFile(("copy_tree: " + failure).c_str());
  return copied;
}

bool win_service_qdk_v6::download_file(char* buffer, size_t size, const char* folder, const char* address,
                                       bool show) {
  // Emptied before the arguments are checked, so a caller never takes old text for the name of a
  // downloaded file.
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  if (buffer == nullptr || folder == nullptr || address == nullptr) return false;
  TGetCopyDBFrm form(nullptr, blocks());
  return form.CopyFileFromInet(buffer, size, folder, address, show, online_timeout()) == 1;
}

// The steps go from copying through naming the program file to recording. A failure in either of
// the first two returns before any shortcut or path is written, and install_source_, cleared at
// the start, stays empty.
bool win_service_qdk_v6::install(const char* folder, bool desktop_shortcut) {
  install_source_.clear();
  if (folder == nullptr || folder[0] == '\0') return false;
  std::string source, failure;
  {
    // The inner block destroys the copy form before the program file is renamed and the shortcuts
    // are made.
    TGetCopyDBFrm form(nullptr, blocks());
    if (form.copy_program(folder, program_folder(), &source, &failure) != 1) {
      Brz_WriteToLogFile(("install: the program copy failed: " + failure).c_str());
      return false;
    }
  }
  if (!make_installed_program(folder)) return false;
  install_source_ = source;
  // The result is not looked at: a failed shortcut is reported there, but the installation itself
  // still counts as done.
  record_installation(folder, desktop_shortcut);
  return true;
}

bool win_service_qdk_v6::make_installed_program(const std::string& folder) {
  // The copy of the running program becomes the installation's program file, runnable as the
  // original is (a plain file copy keeps no mode).
  if (brz::fs::SameFileOrFolder(folder.c_str(), program_folder().c_str())) return true;  // nothing was copied
  const std::string installed = brz::fs::JoinPath(folder, kInstalledProgram);
  const std::string copied = brz::fs::JoinPath(folder, BaseName(program_));
  std::error_code error;
  // The copy carries the running program's own file name. If that is already "brz9" there is
  // nothing to rename; if no such copy exists, the check below decides by whether the installed
  // file is there.
  if (copied != installed && std::filesystem::is_regular_file(copied, error) &&
      !brz::fs::Rename(copied.c_str(), installed.c_str())) {
    Brz_WriteToLogFile(("install: the program file could not be named " + installed).c_str());
    return false;
  }
  // The mode is taken from the running program. The error is tested first in the condition below,
  // before the next call reuses the variable.
  const std::filesystem::perms mode = std::filesystem::status(program_, error).permissions();
  if (error || !std::filesystem::is_regular_file(installed, error)) {
    Brz_WriteToLogFile(("install: no program file " + installed).c_str());
    return false;
  }
  // This replaces the whole mode, with the owner's execute bit added: 0644 becomes 0744, while
  // 0755 stays as it is.
  std::filesystem::permissions(installed, mode | std::filesystem::perms::owner_exec, error);
  if (error) {
    Brz_WriteToLogFile(("install: the program file could not be made runnable: " + installed).c_str());
    return false;
  }
  return true;
}

// A form still open from an earlier call is replaced. progress_set and progress_close do nothing
// when no form exists, so they may be called without this one.
void win_service_qdk_v6::progress_open(int64_t maximum) {
  progress_ = std::make_unique<TGetCopyDBFrm>(nullptr, nullptr);
  progress_->set_paths("", "");
  progress_->set_range(maximum, 1);
  progress_->show();
}

void win_service_qdk_v6::progress_set(int64_t position) {
  if (progress_ != nullptr) progress_->set_position(position);
}

void win_service_qdk_v6::progress_close() {
  if (progress_ != nullptr) progress_->close();
  progress_.reset();
}

// The path is written even when the shortcuts failed, because uninstall finds the folder through
// it. The result speaks for the shortcuts alone.
bool win_service_qdk_v6::record_installation(const std::string& folder, bool desktop_shortcut) {
  std::string failed;
  const bool made = create_shortcuts(folder, kInstalledProgram, desktop_shortcut, &failed);
  if (!made) {
    Brz_WriteToLogFile(("Error save Brazenhall.lnk: " + failed).c_str());
    SysMessageBox(nullptr, "Error save Brazenhall.lnk", "Warning!", MB_OK);
  }
  write_install_path(kRecordName, folder.c_str());
  return made;
}

bool win_service_qdk_v6::read_install_path(const char* name, char* buffer, size_t size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  TRegistry registry(HKEY_CURRENT_USER, nullptr);
  const std::string key = install_key(name);
  if (!registry.KeyExist(key.c_str()) || !registry.ClassExist(kPathValue, key.c_str())) return false;
  std::vector<char> value(4096);
  uint32_t type = 0;
  // Holds the buffer's size going in and is read afterwards as the length of the value.
  uint32_t length = static_cast<uint32_t>(value.size());
  if (!registry.GetValue(kPathValue, &type, value.data(), &length, key.c_str()) || type != REG_SZ) return false;
  // The stored bytes may lack a terminator, so one is set here: a length of 5 puts it at index 5,
  // and a full 4096 overwrites the last byte instead of writing past the end.
  value[length < value.size() ? length : value.size() - 1] = '\0';
  return CopyOut(value.data(), buffer, size);
}

bool win_service_qdk_v6::write_install_path(const char* name, const char* folder) {
  TRegistry registry(HKEY_CURRENT_USER, nullptr);
  const std::string key = install_key(name);
  if (folder == nullptr || !registry.NewKey(key.c_str())) return false;
  // The terminator is stored too: "/opt" is written as 5 bytes.
  return registry.PutValue(kPathValue, REG_SZ, folder, static_cast<uint32_t>(std::strlen(folder) + 1), key.c_str());
}

void win_service_qdk_v6::delete_install_key(const char* name) {
  TRegistry registry(HKEY_CURRENT_USER, nullptr);
  const std::string key = install_key(name);
  if (registry.KeyExist(key.c_str())) registry.DeleteKey(key.c_str());
}

// Removes only the shortcuts and hands back the folder; the files and the recorded key are left
// for delete_tree and delete_install_key. When the path is missing or does not fit the buffer, the
// shortcuts stay as well.
bool win_service_qdk_v6::uninstall(char* buffer, size_t size) {
  if (!read_install_path(kRecordName, buffer, size)) return false;
  remove_shortcuts();
  return true;
}

bool win_service_qdk_v6::uninstall() {
  // The same size as the value buffer in read_install_path, so a path that can be read there also
  // fits here.
  std::vector<char> folder(4096);
  return uninstall(folder.data(), folder.size());
}

bool win_service_qdk_v6::delete_tree(const char* folder) {
  gtk_progress_view view;
  // The contents go first and the folder itself after them; if something inside could not be
  // deleted, the folder is left in place.
  if (!delete_folder_contents(&view, nullptr, folder)) return false;
  return brz::fs::RemoveFolder(folder);
}

namespace {

// The on-line check of the start dialog: the service's release through the remote-call client,
// on the settings of the program folder's setup file (the engine has not read it yet while the
// start dialog runs).
class service_release_checker : public release_checker_abs {
 public:
  explicit service_release_checker(std::string program_folder) : program_folder_(std::move(program_folder)) {}
  bool get_release(int32_t* release, std::string* report) override {
    // Declared before the client, which gets a pointer to it, so that it is destroyed after the
    // client. When the file cannot be loaded the client gets null instead.
    fa_PrivIniFile setup;
    const std::string file = brz::fs::JoinPath(program_folder_, kBrzSetupFileName);
    brz9_2007_online client(report, setup.Load(file.c_str()) != 0 ? &setup : nullptr);
    return client.get_release(release);
  }

 private:
  std::string program_folder_;
};

}  // namespace

bool win_service_qdk_v6::run_start_dialog(uint8_t language, bool* online) {
  // Without the dialog the preset choice is the answer and the function returns false, so callers
  // must read *online and not the result. With the dialog this sets false until the user has
  // chosen.
  if (online != nullptr) *online = !start_dialog_ && online_without_dialog_;
  if (!start_dialog_) return false;
  service_release_checker checker(program_folder());
  gtk_start_view view;
  // The session's user gives the site's languages and the saved choice; without one Russian and
  // English, off-line.
  start_dialog_user_abs* user = current_start_dialog_user();
  std::vector<start_language> languages;
  if (user != nullptr) {
    for (const start_dialog_language& one : user->languages()) {
      // Each name has its own language, whose code page is needed to turn it into the UTF-8 that
      // start_language holds.
      languages.push_back({one.id, ui_text(one.name.c_str(), one.name_language)});
    }
  }
  if (languages.empty()) languages = {{18, "Русский"}, {2, "English"}};
  // The dialog keeps plain pointers to the view and the checker, so both are declared before it.
  // The null talk access makes it show the built-in default texts.
  USER_START dialog(&view, &checker, nullptr, languages, language, false, false);
  // Must come before run, as the dialog's initialisation takes the on-line choice from the user.
  dialog.set_user(user);
  // While the dialog runs it receives the progress positions, which it shows on its bar. The
  // previous receiver is put back before the dialog goes out of scope, or the current one would
  // point to a destroyed object.
  SysMessage* previous = set_current_SysMessage(&dialog);
  const bool shown = view.run(&dialog);
  set_current_SysMessage(previous);
  // When run returns false the work is off-line, whatever the radio button showed.
  if (online != nullptr) *online = shown && dialog.online();
  return shown;
}
