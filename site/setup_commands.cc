// The set-up page and its commands: the interface language (Stp_lngs), the installation folder
// (choose_stp_path), the installation (BRZ9_SETUP), the start of the installed program
// (run_prior) and the removal (uninstall). The program that runs after the window closes is kept
// as an argument list, never a shell text, and only a program this run installed is started.
#include <cstring>
#include <string>

#include "engine/localiser.h"
#include "engine/win_service.h"
#include "engine/win_shell.h"
#include "lexicon/built_in_texts.h"
#include "platform/file_system.h"
#include "platform/sys_message.h"
#include "site/brz9_2007.h"
#include "site/install_folder.h"
#include "site/site_user.h"
#include "text/lang_names.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "text/utf8_form.h"
#include "users/brz9_2007_user.h"

namespace {

constexpr BuiltInText kFolderCaption{"folder_capt", "папка"};
constexpr BuiltInText kCannotInstall{"cant_install", "Программа не может быть установлена по указанному пути!"};
constexpr BuiltInText kSureUninstall{"sure_uninstall", "Удалить программу и все базы данных с Вашего диска?"};
constexpr BuiltInText kSure{"sure", "Уверены?"};
constexpr BuiltInText kWarning{"warning", "Внимание"};
// The name of the installation in the services' record.
constexpr char kInstallName[] = "brz9";
// The program file of an installation.
constexpr char kProgramFile[] = "brz9";

// An installation folder the user may give: absolute, no CR or LF, within the path size.
bool IsUsableSetupPath(const char* path) {
  return path[0] == '/' && std::strpbrk(path, "\r\n") == nullptr && std::strlen(path) < brz9_2007::kSetupPathSize;
}

}  // namespace

bool brz9_2007::show_setup_page(UNIPAGE* /*page*/) {
  show_setup();
  return end_request();
}

bool brz9_2007::setup_languages_command() {
  const uint8_t language = GetLangIDByName(request_field("Stp_lngs"));
  brz9_2007_user* user = request_user();
  if (language != 0 && user != nullptr) user->set_shell_language(language);
  return show_setup_page(nullptr);
}

bool brz9_2007::choose_setup_path_command() {
  win_service_abs* service = current_win_service();
  char caption[64];
  page_text(kFolderCaption, caption, sizeof caption);
  char folder[kSetupPathSize] = {};
  StrCheckCopy(folder, setup_path(), sizeof folder);
  const bool chosen = service != nullptr && service->choose_folder(18, caption, folder, sizeof folder) &&
                      IsUsableSetupPath(folder);
  set_setup_path(chosen ? folder : default_setup_path().c_str());
  return show_setup_page(nullptr);
}

bool brz9_2007::install_program_command() {
  const char* typed = request_field("stp_path");
  // File names on this system are UTF-8, as the page sends them: a well-formed text is taken as it
  // is. A refused folder stays in the page's box (ill-formed bytes as "?"), so that the user can
  // correct it.
  const std::string shown = WellFormedUtf8(typed);
  const bool usable = typed[0] != '\0' ? shown == typed && IsUsableSetupPath(typed) : IsUsableSetupPath(setup_path());
  if (typed[0] != '\0') set_setup_path(shown.c_str());
  if (!usable) {
    queue_message(0, kCannotInstall, nullptr);
    show_setup();
    return end_request();
  }
  const bool shortcut = std::strcmp(request_field("set_icon_to_dtop"), "yes") == 0;
  win_service_abs* service = current_win_service();
  if (service == nullptr) return end_request();
  if (!service->install(setup_path(), shortcut) ||
      !brz_Localisator::write_setup_file(setup_path(), settings_file_name(), pseudo_host())) {
    queue_message(0, kCannotInstall, nullptr);
    show_setup();
    return end_request();
  }
  installed_this_run_ = 1;
  const char* source = service->install_source();
  exit_command_ = {brz::fs::JoinPath(setup_path(), kProgramFile), "$",
                   source != nullptr && source[0] != '\0' ? source : setup_path()};
  close_after_page_ = 1;
  return end_request();
}

bool brz9_2007::run_prior_command() {
  if (installed_this_run_ != 0) {
    exit_command_ = {brz::fs::JoinPath(setup_path(), kProgramFile)};
    close_after_page_ = 1;
  } else {
    Brz_WriteToLogFile("run_prior - no program was installed by this run; nothing to start");
  }
  return end_request();
}

bool brz9_2007::uninstall_command() {
  show_setup();
  char question[512];
  char caption[64];
  page_text(kWarning, caption, sizeof caption);
  const unsigned type = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SYSTEMMODAL;
  page_text(kSureUninstall, question, sizeof question);
  if (SysMessageBox(nullptr, question, caption, type) != IDYES) return end_request();
  page_text(kSure, question, sizeof question);
  if (SysMessageBox(nullptr, question, caption, type) != IDYES) return end_request();
  win_service_abs* service = current_win_service();
  char folder[kPathSize] = {};
  // The deletion itself waits for the shutdown (the uninstall flag): the running program may be
  // that installation.
  if (service != nullptr && service->read_install_path(kInstallName, folder, sizeof folder) &&
      is_deletable_install_folder(folder)) {
    set_uninstall_asked(true);
  } else {
    Brz_WriteToLogFile("uninstall - no installation folder that may be deleted");
  }
  return end_request();
}
