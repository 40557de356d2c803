// Report files of the day-log folder.
#include "users/day_log_folder.h"

#include <cstdio>
#include <string>

#include "platform/file_system.h"
#include "text/str_copy.h"
#include "users/lg2_stat.h"
#include "users/user_services.h"

namespace fs = brz::fs;

// The date starts as today but is public: open_report_file takes year and month from it at each
// call.
day_log_folder::day_log_folder(users_module_abs* module)
    : date(static_cast<const char*>(nullptr)), module_(module) {
  date.Today();
}

void day_log_folder::set_date(const day_log_folder* other) {
  if (other == nullptr) {
    date.Today();
  } else {
    // Only the date is taken over; module and report path stay this object's own.
    date = other->date;
  }
}

FileHandle day_log_folder::open_report_file(const char* prefix, const char* suffix, bool create) {
  char root[kUsersBufferSize] = {};
  if (module_ == nullptr || !module_->day_log_folder(root) ||
      !lg2_stat::day_log_on(root)) {
    return kNoFile;
  }
  char year[8];
  char name[kPathSize];
  std::snprintf(year, sizeof year, "%.4d", date.Year());
  int n = std::snprintf(name, sizeof name, "%s%.4d-%.2d%s", prefix != nullptr ? prefix : "",
                        date.Year(), date.Month(), suffix != nullptr ? suffix : "");
  // A cut-off or unplain name is refused before any folder is made.
  if (n < 0 || n >= static_cast<int>(sizeof name) || !fs::IsPlainName(name)) return kNoFile;
  std::string folder = fs::JoinPath(fs::JoinPath(root, "day_log"), "reports");
  // One level at a time: "day_log", "reports", then the year. The results are not looked at; a
  // missing folder shows when the file is opened.
  fs::MakeFolder(fs::FolderOf(folder).c_str());
  fs::MakeFolder(folder.c_str());
  folder = fs::JoinPath(folder, year);
  fs::MakeFolder(folder.c_str());
  std::string path = fs::JoinPath(folder, name);
  if (path.size() >= kPathSize) return kNoFile;
  if (path_ == nullptr) path_ = std::make_unique<BigStr>(kPathSize);
  // Kept before the open, so report_path names this file even when opening it fails.
  StrCheckCopy(path_->chars, path.c_str(), kPathSize);
  if (create) return FileCreate(path.c_str());
  FileHandle file = FileOpenExisting(path.c_str(), 0, 1);
  // FileCreate would empty a report, so a file that exists but cannot be opened gives kNoFile
  // instead.
  if (file == kNoFile && FileExistsExact(path.c_str()) == 0) file = FileCreate(path.c_str());
  return file;
}
