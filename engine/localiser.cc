// Deciding the run mode, preparing the working folder and its default settings, and removing what
// the run made.
#include "engine/localiser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/drive_kind.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/sys_message.h"
#include "platform/user_folders.h"
#include "storage/ex_data_block.h"
#include "storage/fa_priv_ini_file.h"
#include "storage/priv_ini_file.h"
#include "lexicon/folder_utils.h"
#include "text/log_file.h"
#include "text/temp_files.h"

namespace fs = brz::fs;

namespace {

constexpr uint32_t kIniBlockPageSize = 4096;

std::string g_program_path;
// Kept apart from the text so that ProgramPath can tell a path that was never set, or set to null,
// from an empty one.
bool g_has_program_path = false;

// A std::string must not be made from a null pointer, so C strings that may be null pass through
// here first.
const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// Shows the text in a message box with the caption "Error!" and ends the program with code 1.
[[noreturn]] void FailAndExit(const std::string& text) {
  // Logged before the box is shown, so the entry does not depend on the box being answered.
  // std::exit does not unwind the stack: destructors of the callers' local objects do not run.
  Brz_WriteToLogFile(text.c_str());
  SysMessageBox(nullptr, text.c_str(), "Error!", MB_OK | MB_ICONERROR);
  std::exit(1);
}

// Opens the setup file `path` writable over a storage block in `folder`, writes the defaults with
// the working and program folders and saves it; false when it could not be read or written.
// A storage block that cannot be made ends the program.
bool WriteDefaultsInto(const std::string& folder, const std::string& path, const char* work_folder,
                       const char* pseudo_host, const char* program_folder) {
  char block_name[kTmpNameSize];
  Brz_GetTmpFileName(block_name, folder.c_str());
  ExDataBlock block;
  // An empty name means that no temporary file name could be had; it is tested before Create so
  // that the block is not made without one.
  if (block_name[0] == '\0' || block.Create(nullptr, kIniBlockPageSize, block_name) == 0) {
    FailAndExit(block_name);
  }
  bool ok = false;
  {
    // The inner scope ends the life of ini before the block is closed below, since ini works on
    // that block.
    PrivIniFile ini(&block);
    if (ini.Load(path.c_str()) != 0) {
      ok = brz_Localisator::write_defaults(work_folder, &ini, pseudo_host, program_folder);
      // Save stands to the left of && so that it runs even when a default could not be set; the
      // answer is still false then.
      ok = ini.Save(0) != 0 && ok;
    }
    ini.Free();
  }
  block.FreeAndCloseAll(1);
  if (!ok) Brz_WriteToLogFile(("can't write the default settings into " + path).c_str());
  return ok;
}

// Empties a folder of this run; when `remove` also removes it.
void ClearFolder(const std::string& folder, bool remove) {
  // A folder member that was never set is empty, and there is nothing to clear for it.
  if (folder.empty()) return;
  Brz_ClearDirectory(folder.c_str());
  if (remove && !fs::RemoveFolder(folder.c_str())) {
    Brz_WriteToLogFile(("can't remove the working folder " + folder).c_str());
  }
}

// Empties temp but for the page folders of the processes that still run.
void ClearTempFolder(const std::string& folder) {
  // Works in two passes: the first looks for a page folder of another running process. If there is
  // none, the whole folder is emptied at once; otherwise the second pass removes the entries one
  // by one and spares those folders. If the folder cannot be listed, nothing is removed.
  if (folder.empty()) return;
  std::vector<fs::FolderEntry> entries;
  if (!fs::ListFolder(folder.c_str(), &entries)) return;
  bool shared = false;
  for (const fs::FolderEntry& entry : entries) {
    const int32_t pid = entry.is_folder ? PageFolderProcess(entry.name) : -1;
    shared = shared || (pid > 0 && pid != brz::CurrentProcessId() && brz::ProcessExists(pid));
  }
  if (!shared) {
    ClearFolder(folder, false);
    return;
  }
  for (const fs::FolderEntry& entry : entries) {
    // Names that begin with a dot are passed over; joined to the folder, ".." would lead to its
    // parent.
    if (entry.name[0] == '.') continue;
    const std::string path = fs::JoinPath(folder, entry.name);
    const int32_t pid = entry.is_folder ? PageFolderProcess(entry.name) : -1;
    // Asked again for each entry, so the folder of a process that has ended since the first pass
    // is removed as well.
    if (pid > 0 && pid != brz::CurrentProcessId() && brz::ProcessExists(pid)) continue;
    if (entry.is_folder) {
      Brz_ClearDirectory(path.c_str());
      fs::RemoveFolder(path.c_str());
    } else {
      fs::Delete(path.c_str());
    }
  }
}

}  // namespace

// Accepts "rq-", a process number, a dash and eight upper-case hexadecimal digits. In
// "rq-1234-0A1B2C3D" the dash is at 7 and the length is 16, which is 7 + 9, so the answer is 1234.
// Any other form gives -1, which ClearTempFolder takes as belonging to no process.
int32_t PageFolderProcess(const std::string& name) {
  const size_t dash = name.find('-', 3);
  // The dash at 13 at the latest allows ten digits at most, so std::stoll below cannot overflow. A
  // name shorter than three characters is no problem for find, which then gives npos.
  if (name.rfind("rq-", 0) != 0 || dash == std::string::npos || dash == 3 || dash > 13 || name.size() != dash + 9) {
    return -1;
  }
  const std::string digits = name.substr(3, dash - 3);
  if (digits.find_first_not_of("0123456789") != std::string::npos ||
      name.find_first_not_of("0123456789ABCDEF", dash + 1) != std::string::npos) {
    return -1;
  }
  const long long pid = std::stoll(digits);
  // Ten digits can still exceed an int32_t: 2147483647 is accepted, while 2147483648 and 0 give
  // -1.
  return pid > 0 && pid <= INT32_MAX ? static_cast<int32_t>(pid) : -1;
}

// The texts are string literals, so the caller may keep the pointer and must not free it. Any
// number may be passed.
const char* RunModeName(int32_t mode) {
  switch (mode) {
    case rtMode_UNKNOWN: return "rtMode_UNKNOWN";
    case rtMode_INET_PURE: return "rtMode_INET_PURE";
    case rtMode_INET_HDD_RUN_ONLY: return "rtMode_INET_HDD_RUN_ONLY";
    case rtMode_INET_HDD_INSTALLED: return "rtMode_INET_HDD_INSTALLED";
    case rtMode_HDD_RUN_ONLY: return "rtMode_HDD_RUN_ONLY";
    case rtMode_HDD_INSTALLED: return "rtMode_HDD_INSTALLED";
    default: return "!!! INVALID !!!";
  }
}

brz_Localisator::brz_Localisator(const char* program_path, const char* settings_file_name,
                                 const char* pseudo_host)
    : settings_file_name_(OrEmpty(settings_file_name)), pseudo_host_(OrEmpty(pseudo_host)) {
  std::string path = OrEmpty(program_path);
  size_t cut = path.rfind('/');
  // A backslash is looked for only when there is no slash at all: "C:\app\run.exe" gives the
  // folder "C:\app". A path with neither gives an empty program folder.
  if (cut == std::string::npos) cut = path.rfind('\\');
  program_folder_ = cut == std::string::npos ? std::string() : path.substr(0, cut);
  // The kind of drive picks the way to prepare the run. A drive of unknown kind is treated like a
  // removable one; on a fixed or remote drive the setup file decides further.
  switch (brz::GetDriveKind(program_folder_.c_str())) {
    case brz::DriveKind::kUnknown:
    case brz::DriveKind::kNoRoot:
    case brz::DriveKind::kRemovable:
    case brz::DriveKind::kCdRom:
    case brz::DriveKind::kRamDisk:
      run_from_removable();
      break;
    case brz::DriveKind::kFixed:
    case brz::DriveKind::kRemote:
      run_installed();
      break;
    default:
      // The run works in the program folder as it stands: no setup file is read or written.
      work_folder_ = program_folder_;
      use_installed_folders();
      break;
  }
}

brz_Localisator::~brz_Localisator() {
  if (temp_folder_ours_) {
    // The flag says only that the folder was ours when it was made. It is tested again before
    // anything is deleted, as the path may lead to something else by now.
    if (brz::IsPrivateFolder(temp_work_folder_.c_str())) {
      ClearFolder(temp_work_folder_, true);
    } else {
      Brz_WriteToLogFile(("the working folder is no longer ours, left alone: " + temp_work_folder_).c_str());
    }
  }
  // Only the installed desktop run owns these folders; in the Internet modes they hold the
  // sessions and pages of other requests.
  if (run_mode_ == rtMode_HDD_INSTALLED || run_mode_ == rtMode_UNKNOWN) {
    // Both folders are emptied but not removed. day_temp is cleared whole, while temp keeps the
    // page folders of processes that still run.
    ClearFolder(day_temp_folder_, false);
    ClearTempFolder(temp_folder_);
  }
}

// The lines can be asked for once only: they are moved into a local first, so they are gone
// afterwards even when the path does not match or into is null. The path must be the same text
// that run_installed loaded.
bool brz_Localisator::give_setup_lines(const char* path, fa_PrivIniFile* into) {
  std::unique_ptr<fa_PrivIniFile> lines = std::move(setup_read_);
  return lines != nullptr && path != nullptr && into != nullptr && setup_read_path_ == path &&
         into->TakeLines(lines.get());
}

// work_folder_ must be set before this call. A run from a temporary folder does not come here, and
// its empty day_temp_folder_ tells move_work_folder that there is nothing to rename.
void brz_Localisator::use_installed_folders() {
  day_temp_folder_ = work_folder_ + "/day_temp";
  temp_folder_ = work_folder_ + "/temp";
}

void brz_Localisator::run_from_removable() {
  run_mode_ = rtMode_HDD_RUN_ONLY;
  temp_work_folder_ = brz::UserTempFolderPath();
  if (!brz::MakePrivateFolder(temp_work_folder_.c_str())) {
    Brz_WriteToLogFile(("the temporary working folder is refused (not this user's own folder): " +
                        temp_work_folder_).c_str());
    // An empty working folder marks the refusal. temp_folder_ours_ is not set, so the destructor
    // leaves the refused folder alone.
    work_folder_.clear();
    return;
  }
  // Set before the setup file is copied, so that the destructor removes the folder even when the
  // copying fails.
  temp_folder_ours_ = true;
  work_folder_ = temp_work_folder_;
  const std::string source = fs::JoinPath(program_folder_, settings_file_name_);
  const std::string copy = fs::JoinPath(work_folder_, settings_file_name_);
  // Brz_CopyFile takes the destination first. Without a setup file the run keeps its working
  // folder and goes on.
  if (!fs::ExistsExact(source.c_str()) || Brz_CopyFile(copy.c_str(), source.c_str()) == 0) {
    Brz_WriteToLogFile(("no setup file copied from " + source).c_str());
    return;
  }
  WriteDefaultsInto(work_folder_, copy, work_folder_.c_str(), pseudo_host_.c_str(), program_folder_.c_str());
}

// There are three ways out: an installed program runs from its own folder and its file stays
// unchanged; fix_as_is writes the defaults into that file; otherwise the run moves to a temporary
// folder. instal_complete is tested first and wins over fix_as_is.
void brz_Localisator::run_installed() {
  work_folder_ = program_folder_;
  const std::string path = fs::JoinPath(program_folder_, settings_file_name_);
  int32_t installed = 0;
  int32_t fix_as_is = 0;
  auto ini = std::make_unique<fa_PrivIniFile>(-1);
  // Only a missing file ends the program. One that exists but cannot be loaded leaves both numbers
  // at 0, which leads to the temporary folder.
  if (ini->Load(path.c_str()) != 0) {
    installed = ini->GetLong("DEFAULTS", "instal_complete", 0);
    fix_as_is = ini->GetLong("DEFAULTS", "fix_as_is", 0);
  } else if (!fs::ExistsExact(path.c_str())) {
    FailAndExit(path);
  }
  if (installed != 0) {
    run_mode_ = rtMode_HDD_INSTALLED;
    // The file stays as it was read: the module reads its settings from these lines.
    setup_read_path_ = path;
    setup_read_ = std::move(ini);
    use_installed_folders();
    return;
  }
  if (fix_as_is != 0) {
    // Working and program folder are the same here. The defaults include instal_complete = 1, so
    // once they are saved the next start takes the installed branch above.
    WriteDefaultsInto(program_folder_, path, program_folder_.c_str(), pseudo_host_.c_str(),
                      program_folder_.c_str());
    use_installed_folders();
    return;
  }
  run_from_removable();
}

bool brz_Localisator::write_defaults(const char* work_folder, PrivIniFile* ini, const char* pseudo_host,
                                     const char* program_folder) {
  const std::string work = OrEmpty(work_folder);
  const std::string program = OrEmpty(program_folder);
  const std::string host = OrEmpty(pseudo_host);
  // Parents stand before their children, "users" before "users/admin"; keep that order when adding
  // a folder.
  static const char* const kSubFolders[] = {"temp",      "users",         "users/admin", "users/reg",
                                            "users/temp", "users/archive", "day_temp",    "day_log",
                                            "log",        "fatal"};
  for (const char* sub : kSubFolders) DirCreate(fs::JoinPath(work, sub).c_str());
  const std::string temp = work + "/temp";
  const std::string with_protocol = "http://" + host;
  const std::string database = program + "/db";
  bool ok = true;
  // Here and below the call stands to the left of && ok, so one failed key does not keep the
  // others from being written.
  ok = ini->SetString("DEFAULTS", "temp", temp.c_str()) && ok;
  ok = ini->SetString("DEFAULTS", "home_IP", "127.0.0.1") && ok;
  ok = ini->SetString("DEFAULTS", "home_URL", host.c_str()) && ok;
  ok = ini->SetString("DEFAULTS", "home_URL_with_protocol", with_protocol.c_str()) && ok;
  ok = ini->SetString("DEFAULTS", "home_URL_Folder", program.c_str()) && ok;
  // These mount points follow the working folder, while the talk folder and the database stay with
  // the program. With work "/tmp/w" and program "/media/cd", temp is "/tmp/w/temp" and the
  // database folder is "/media/cd/db".
  for (const char* key : {"mount_pt_users", "mount_pt_day_temp", "mount_pt_log", "mount_pt_day_log",
                          "mount_pt_fatal_log"}) {
    ok = ini->SetString("DEFAULTS", key, work.c_str()) && ok;
  }
  ok = ini->SetString("DEFAULTS", "mount_pt_talk", program.c_str()) && ok;
  ok = ini->SetString("DEFAULTS", "mount_pt_patterns", "BY EDITION") && ok;
  ok = ini->SetLong("DEFAULTS", "instal_complete", 1) && ok;
  ok = ini->SetString("DATABASE", "temp", temp.c_str()) && ok;
  ok = ini->SetString("DATABASE", "folder", database.c_str()) && ok;
  return ok;
}

// The one folder serves as working and as program folder, so the database is set to "<folder>/db".
// The setup file must be there to be loaded; a null pseudo_host is written as an empty host.
bool brz_Localisator::write_setup_file(const char* folder, const char* settings_file_name,
                                       const char* pseudo_host) {
  const std::string where = OrEmpty(folder);
  if (where.empty()) return false;
  return WriteDefaultsInto(where, fs::JoinPath(where, OrEmpty(settings_file_name)), where.c_str(),
                           pseudo_host, where.c_str());
}

// The file is copied and its settings written before any member changes, so after a false answer
// the object still points to its old folders. temp_work_folder_ is not changed by a move: the
// destructor still removes the temporary folder the run began with.
bool brz_Localisator::move_work_folder(const char* new_folder, const char* program_folder,
                                       const char* settings_file_name, const char* pseudo_host) {
  const std::string target = OrEmpty(new_folder);
  if (target.empty()) return false;
  const std::string source = fs::JoinPath(OrEmpty(program_folder), OrEmpty(settings_file_name));
  const std::string copy = fs::JoinPath(target, OrEmpty(settings_file_name));
  if (Brz_CopyFile(copy.c_str(), source.c_str()) == 0) return false;
  if (!WriteDefaultsInto(target, copy, target.c_str(), pseudo_host, program_folder)) return false;
  if (!day_temp_folder_.empty()) {
    const std::string day_temp = target + "/day_temp";
    const std::string temp = target + "/temp";
    fs::Rename(day_temp_folder_.c_str(), day_temp.c_str());
    fs::Rename(temp_folder_.c_str(), temp.c_str());
    day_temp_folder_ = day_temp;
    temp_folder_ = temp;
  }
  work_folder_ = target;
  return true;
}

// Gives 1 or 0 as an int. A null or empty name gives 0 without a call to the file system.
int DirCreate(const char* folder) {
  return folder != nullptr && folder[0] != '\0' && fs::MakeFolder(folder) ? 1 : 0;
}

// The pointer leads into g_program_path and is valid only until the next SetProgramPath.
const char* ProgramPath() { return g_has_program_path ? g_program_path.c_str() : nullptr; }

void SetProgramPath(const char* path) {
  // Setting null brings back the unset state, in which ProgramPath gives null again.
  g_has_program_path = path != nullptr;
  g_program_path = OrEmpty(path);
}
