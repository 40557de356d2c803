// The application object's frame: start and stop, the numbered page and swap files, the two
// buttons that rewrite the shown page, and the partial-page project.
#include "site/brz_main_abs.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/brz9_2007_module.h"
#include "engine/brz_abs2.h"
#include "engine/localiser.h"
#include "engine/win_service.h"
#include "html/unipage.h"
#include "html/written_page.h"
#include "lexicon/folder_utils.h"
#include "platform/after_answer.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/random_bytes.h"
#include "platform/sys_message.h"
#include "platform/user_folders.h"
#include "site/brz_addresses.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// Carries the engine from start() to stop(). start() finds the program path and makes the
// localiser, the shell and the partial-page project in that order, as each is built over the one
// before; it then settles the numbered folder and file names and writes the first page.
// rewrite_page() writes to those current names again, while a partial answer reaches
// swap_message() through the project and takes another swap name. stop() goes by site_ and
// private_folder_, not by started_, so it also takes down a start that failed halfway.
constexpr char kNoProgramPath[] = "call set_WINMAIN_DATA(... in WinMain(...";

void Log(const char* text) { Brz_WriteToLogFile(text); }

// [DEFAULTS] temp followed by a fixed name, cut to the name buffer.
void FixedName(char* buffer, brz9_2007_module* module, const char* name) {
  // The buffer starts empty, so without a module the result is the bare name, such as "/main.htm".
  char temp[brz_main_abs::kNameSize] = {};
  if (module != nullptr) module->read_setting("DEFAULTS", "temp", temp, sizeof temp, "");
  StrCheckCopy(buffer, (std::string(temp) + name).c_str(), brz_main_abs::kNameSize);
}

}  // namespace

brz_htm_SWAP_project::brz_htm_SWAP_project(brz_abs2* site, HTM_SWAP_MESSAGE_process_abs* application)
    : htm_SWAP_project_abs(site != nullptr ? site->module() : nullptr,
                           site != nullptr ? site->user() : nullptr),
      site_(site),
      application_(application) {}

htm_SWAP_process_abs* brz_htm_SWAP_project::find_processor(const char* /*label*/) { return site_; }

// Marks the site first and then lets the application pick the swap name; either pointer may be
// null and is then skipped.
void brz_htm_SWAP_project::begin_answer(int32_t code) {
  if (site_ != nullptr) site_->set_partial_answer(true);
  if (application_ != nullptr) application_->swap_message(code);
}

brz_main_abs::brz_main_abs() = default;

brz_main_abs::~brz_main_abs() = default;

const char* brz_main_abs::pseudo_host() { return kBrzPseudoHost; }

void brz_main_abs::swap_message(int32_t /*code*/) { swap_file_name(swap_file_, main_module()); }

void brz_main_abs::next_numbered_file(char* buffer, brz9_2007_module* module) {
  std::string folder = numbered_folder_;
  if (folder.empty() && module != nullptr) {
    char temp[kNameSize] = {};
    module->read_setting("DEFAULTS", "temp", temp, sizeof temp, "");
    folder = temp;
  }
  ++counter_;
  std::snprintf(buffer, kNameSize, "%s/%.8X.htm", folder.c_str(), static_cast<uint32_t>(counter_));
}

void brz_main_abs::page_file_name(char* buffer, brz9_2007_module* module) {
  if (!fixed_page_names()) {
    next_numbered_file(buffer, module);
    return;
  }
  FixedName(buffer, module, "/main.htm");
}

void brz_main_abs::swap_file_name(char* buffer, brz9_2007_module* module) {
  if (!fixed_page_names()) {
    next_numbered_file(buffer, module);
    return;
  }
  FixedName(buffer, module, "/swap.htm");
}

namespace {

// Removes the private request folders below temp whose process no longer runs (a request killed
// before its stop leaves its folder behind).
void RemoveEndedRequestFolders(const char* temp) {
  std::vector<brz::fs::FolderEntry> entries;
  if (!brz::fs::ListFolder(temp, &entries)) return;
  for (const brz::fs::FolderEntry& entry : entries) {
    const int32_t pid = entry.is_folder ? PageFolderProcess(entry.name) : -1;
    // A name that gives no process id is not a request folder, and a running process may still be
    // using its own; both are left alone.
    if (pid < 1 || brz::ProcessExists(pid)) continue;
    const std::string folder = brz::fs::JoinPath(temp, entry.name);
    // Deletion is limited to folders that pass the private test, because a matching name alone
    // does not show who made the folder.
    if (!brz::IsPrivateFolder(folder.c_str())) continue;
    Brz_ClearDirectory(folder.c_str());
    brz::fs::RemoveFolder(folder.c_str());
  }
}

}  // namespace

// Picks a folder name from the process id and a random number, for example "/rq-1234-0000ABCD"
// below temp. False means that no folder could be had, and start() then gives up.
bool brz_main_abs::make_numbered_folder(brz9_2007_module* module) {
  numbered_folder_.clear();
  char temp[kNameSize] = {};
  module->read_setting("DEFAULTS", "temp", temp, sizeof temp, "");
  if (temp[0] == '\0') return false;
  if (!brz::fs::MakeFolder(temp, 0700)) return false;
  RemoveEndedRequestFolders(temp);
  // Every process counts from 00000000 (parallel requests on the server, a window and the driver
  // on one program folder): each takes a folder of its own, made exclusively.
  for (int attempt = 0; attempt < 8; ++attempt) {
    uint32_t random = 0;
    if (!GetRandomBytes(&random, sizeof random)) return false;
    char tail[32];
    std::snprintf(tail, sizeof tail, "/rq-%d-%.8X", static_cast<int>(brz::CurrentProcessId()), random);
    const std::string name = std::string(temp) + tail;
    // Keeps room for the file name: at most 243 characters pass, and "/", eight digits and ".htm"
    // add 13, which with the NUL makes 257 of the 260 bytes.
    if (name.size() >= kNameSize - 16) return false;
    // Pages held in memory make no file: the folder is only their names' part.
    if (PagesHeldInMemory()) {
      // private_folder_ is not set here, so stop() does not try to remove a folder that was not
      // made.
      numbered_folder_ = name;
      return true;
    }
    // mkdir fails on a name that already exists, so a folder of another process is not taken over;
    // the next attempt draws a new random number.
    if (brz::fs::Calls().mkdir(name.c_str(), 0700) == 0 && brz::IsPrivateFolder(name.c_str())) {
      numbered_folder_ = name;
      private_folder_ = true;
      return true;
    }
  }
  return false;
}

const char* brz_main_abs::start() {
  // A repeated call gives the current page path without building anything again.
  if (started_) return page_file_;
  win_service_abs* service = current_win_service();
  // The program path comes from the services object first, then from set_program_path, and last
  // from ProgramPath().
  std::string path = service != nullptr && service->program_path() != nullptr ? service->program_path()
                                                                               : program_path_;
  if (path.empty() && ProgramPath() != nullptr) path = ProgramPath();
  if (path.empty()) {
    SysMessageBox(nullptr, kNoProgramPath, "Fatal!", MB_OK);
    return nullptr;
  }
  localiser_ = std::make_unique<brz_Localisator>(path.c_str(), settings_file_name(), pseudo_host());
  // The run mode has to be in place before create_shell, which builds the module and the user over
  // the localiser.
  if (server_road_) localiser_->set_run_mode(rtMode_INET_PURE);
  site_ = create_shell(localiser_.get(), 0, 0);
  if (site_ == nullptr) return nullptr;
  site_->set_start_names(settings_file_name(), pseudo_host());
  project_ = std::make_unique<brz_htm_SWAP_project>(site_, this);
  brz9_2007_module* module = main_module();
  module->set_script_folder_name(script_folder());
  module->set_css_name(css_file_name());
  if (localiser_->is_inet_mode()) {
    module->set_url_root(nullptr);
  } else {
    const std::string base = brz_file_address(localiser_->program_folder());
    module->set_base_url(base.c_str());
    module->set_url_root(base.c_str());
  }
  // The folder must be settled before the two names below are formed from it. A failure here
  // leaves site_ set, and stop() still takes the shell down.
  if (!make_numbered_folder(module)) {
    Log("brz_main_abs::start - no private folder for the numbered files");
    return nullptr;
  }
  page_file_name(page_file_, module);
  swap_file_name(swap_file_, module);
  site_->scan_editions(true);
  attach_user();
  site_->select_patterns_folder();
  // The first page is the HOME command; no request field of the start is read for it.
  DecodInput* fields = site_->user()->request_fields();
  if (fields != nullptr) fields->ReadEnviroment(0, nullptr, "usr_data=HOME");
  site_->parse_request_state();
  started_ = true;
  // Without a first page the caller gets a name that start() has written no file for.
  if (!first_page_) return page_file_;
  site_->set_start_request(true);
  const std::string address = swap_address(swap_file_);
  UNIPAGE* page = new_page(page_file_, swap_file_, address.c_str(), project_.get());
  bool shown = false;
  if (localiser_->run_mode() == rtMode_HDD_RUN_ONLY) {
    site_->set_current_page(page);
    // When the setup page declines, the normal processing fills the same page object.
    shown = site_->show_setup_page(page);
  }
  if (!shown) site_->process(page);
  page->write();
  delete_page(page);
  site_->reset_zones();
  site_->set_start_request(false);
  return page_file_;
}

void brz_main_abs::stop() {
  // Left-over work runs first, while the site, its database and the module still exist.
  brz::DoWorkLeftAfterAnswer();
  // The project holds a plain pointer to the site, so it goes before the site does.
  project_.reset();
  if (site_ != nullptr) {
    site_->close_db();
    destroy_shell(site_);
    site_ = nullptr;
  }
  started_ = false;
  // The localiser outlives the shell because create_shell was given a pointer to it.
  localiser_.reset();
  // The folder goes last, after the shell that may still use its files. The private test is
  // repeated, as the folder may have changed since it was made; clearing private_folder_
  // afterwards lets a second stop() pass over this step.
  if (private_folder_ && brz::IsPrivateFolder(numbered_folder_.c_str())) {
    Brz_ClearDirectory(numbered_folder_.c_str());
    brz::fs::RemoveFolder(numbered_folder_.c_str());
  }
  private_folder_ = false;
}

std::string brz_main_abs::swap_address(const char* swap_file) {
  if (localiser_ != nullptr && localiser_->is_inet_mode()) return "about:blank";
  return brz_file_address(swap_file);
}

// Writes over the current page and swap names without taking new numbers, so the path returned is
// the one already shown. The old request is reset first so that its fields do not steer the forced
// command.
const char* brz_main_abs::rewrite_page(const char* forced) {
  if (!started_) return nullptr;
  site_->reset_request();
  const std::string address = swap_address(swap_file_);
  UNIPAGE* page = new_page(page_file_, swap_file_, address.c_str(), project_.get());
  site_->set_current_page(page);
  site_->dispatch_command(page, forced);
  page->write();
  delete_page(page);
  site_->reset_zones();
  return page_file_;
}

const char* brz_main_abs::write_home_page() { return rewrite_page("wrPage(HOME)"); }

const char* brz_main_abs::write_choose_db_page() { return rewrite_page("wrPage(Choose_DataBase)"); }

bool brz_main_abs::is_own_url(const char* address) {
  brz9_2007_module* module = main_module();
  // Before the shell is made there is no module to ask, and the folder name "Scripts" stands in.
  const char* scripts = module != nullptr ? module->scripts_folder_name() : "Scripts";
  return is_own_script_address(address, pseudo_host(), scripts) || is_other_own_url(address);
}
