// day_log_folder: a date and the dated report files of the day-log folder, one a month:
// <day-log root>/day_log/reports/<yyyy>/<prefix><yyyy>-<mm><suffix>.
#ifndef BRZ_USERS_DAY_LOG_FOLDER_H_
#define BRZ_USERS_DAY_LOG_FOLDER_H_

#include <memory>

#include "storage/file_functions.h"
#include "text/big_str.h"
#include "text/brz_date.h"

class users_module_abs;

class day_log_folder {
 public:
  static constexpr int kPathSize = 260;

  // Today's date.
  explicit day_log_folder(users_module_abs* module);

  // Today (null), or the date of the other.
  void set_date(const day_log_folder* other);
  // Builds the report path of the folder's year and month (making "reports" and the year folder
  // when missing), keeps it and opens it: with create set, as a new empty file; else the existing
  // file for reading and writing, or a new one when it is missing. kNoFile when the day log is
  // off, a name part is not plain, the path does not fit or the file cannot be opened. The caller
  // positions at the end before writing.
  FileHandle open_report_file(const char* prefix, const char* suffix, bool create);
  // The path of the last report file opened ("" before the first).
  const char* report_path() const { return path_ != nullptr ? path_->chars : ""; }

  BRZDate date;

 private:
  users_module_abs* module_;
  std::unique_ptr<BigStr> path_;
};

#endif  // BRZ_USERS_DAY_LOG_FOLDER_H_
