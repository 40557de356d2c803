// The window's services object.
#include "shell/win_service_qdk_v6.h"

#include <cstring>

#include "online/remote_call.h"
#include "platform/file_system.h"
#include "platform/sys_message.h"
#include "shell/brz_progress_dialog.h"
#include "shell/command_tail.h"
#include "shell/gtk_dialogs.h"
#include "shell/shortcuts.h"
#include "shell/t_registry.h"
#include "text/log_file.h"

namespace {

constexpr char kPathValue[] = "Path";
// The name the engine records, reads and deletes the installation under.
constexpr char kRecordName[] = "brz9";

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

}  // namespace

std::string install_key(const char* name) { return std::string("\\Software\\") + (name != nullptr ? name : ""); }

win_service_qdk_v6::win_service_qdk_v6(const std::string& program, const std::vector<std::string>& arguments)
    : program_(program), tail_(command_tail_of(arguments)) {
  Brz_WriteToLogFile(">>> win_service_qdk_v6::win_service_qdk_v6");
  Brz_WriteToLogFile("<<< win_service_qdk_v6::win_service_qdk_v6");
}

win_service_qdk_v6::~win_service_qdk_v6() = default;

bool win_service_qdk_v6::choose_file(bool save, uint8_t /*language*/, const char* title, char* buffer, size_t size,
                                     const char* filter) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return gtk_choose_file(save, title, buffer, size, filter);
}

bool win_service_qdk_v6::choose_folder(uint8_t /*language*/, const char* caption, char* buffer, size_t size) {
  return gtk_choose_folder(caption, buffer, size);
}

bool win_service_qdk_v6::copy_tree(uint8_t /*language*/, const char* /*caption*/, const char* target,
                                   const char* source) {
  Brz_WriteToLogFile("win_service_qdk_v6::copy_tree: the install copy is not built yet");
  (void)target;
  (void)source;
  return false;
}

bool win_service_qdk_v6::download_file(char* buffer, size_t size, const char* /*folder*/, const char* /*address*/,
                                       bool /*show*/) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  Brz_WriteToLogFile("win_service_qdk_v6::download_file: the download form is not built yet");
  return false;
}

bool win_service_qdk_v6::install(const char* folder, bool /*desktop_shortcut*/) {
  Brz_WriteToLogFile("win_service_qdk_v6::install: the program copy is not built yet");
  (void)folder;
  return false;
}

bool win_service_qdk_v6::record_installation(const std::string& folder, bool desktop_shortcut) {
  std::string failed;
  const bool made = create_shortcuts(folder, BaseName(program_), desktop_shortcut, &failed);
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
  uint32_t length = static_cast<uint32_t>(value.size());
  if (!registry.GetValue(kPathValue, &type, value.data(), &length, key.c_str()) || type != REG_SZ) return false;
  value[length < value.size() ? length : value.size() - 1] = '\0';
  return CopyOut(value.data(), buffer, size);
}

bool win_service_qdk_v6::write_install_path(const char* name, const char* folder) {
  TRegistry registry(HKEY_CURRENT_USER, nullptr);
  const std::string key = install_key(name);
  if (folder == nullptr || !registry.NewKey(key.c_str())) return false;
  return registry.PutValue(kPathValue, REG_SZ, folder, static_cast<uint32_t>(std::strlen(folder) + 1), key.c_str());
}

void win_service_qdk_v6::delete_install_key(const char* name) {
  TRegistry registry(HKEY_CURRENT_USER, nullptr);
  const std::string key = install_key(name);
  if (registry.KeyExist(key.c_str())) registry.DeleteKey(key.c_str());
}

bool win_service_qdk_v6::uninstall(char* buffer, size_t size) {
  if (!read_install_path(kRecordName, buffer, size)) return false;
  remove_shortcuts();
  return true;
}

bool win_service_qdk_v6::delete_tree(const char* folder) {
  gtk_progress_view view;
  if (!delete_folder_contents(&view, nullptr, folder)) return false;
  return brz::fs::RemoveFolder(folder);
}

namespace {

// The on-line check of the start dialog: the service's release through the remote-call client
// (on its default settings: the engine's are not read yet while the start dialog runs).
class service_release_checker : public release_checker_abs {
 public:
  bool get_release(int32_t* release, std::string* report) override {
    brz9_2007_online client(report, nullptr);
    return client.get_release(release);
  }
};

}  // namespace

bool win_service_qdk_v6::run_start_dialog(uint8_t language, bool* online) {
  if (online != nullptr) *online = !start_dialog_ && online_without_dialog_;
  if (!start_dialog_) return false;
  service_release_checker checker;
  gtk_start_view view;
  USER_START dialog(&view, &checker, nullptr, {{18, "Русский"}, {2, "English"}}, language, false, false);
  SysMessage* previous = set_current_SysMessage(&dialog);
  const bool shown = view.run(&dialog);
  set_current_SysMessage(previous);
  if (online != nullptr) *online = shown && dialog.online();
  return shown;
}
