// The failed-search log line and its appending to the month's report file.
#include "users/failed_search_log.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/file_system.h"
#include "storage/file_functions.h"
#include "text/lang_names.h"
#include "text/log_file.h"
#include "users/day_log_folder.h"

namespace {

constexpr char kPrefix[] = "err_";
constexpr char kSuffix[] = ".txt";
// The language of the line's fourth field, whatever the search's.
constexpr uint8_t kLogLanguage = 18;

// The text with TAB, CR and LF as blanks, so that it stays one field of one line.
std::string one_field(const char* text) {
  std::string field = text != nullptr ? text : "";
  for (char& c : field) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return field;
}

}  // namespace

bool write_failed_search(users_module_abs* module, const char* user_name, const char* text) {
  day_log_folder folder(module);
  const FileHandle file = folder.open_report_file(kPrefix, kSuffix, false);
  if (file == kNoFile) return false;
  uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  Brz_GetCurDateAndTime(&year, &month, &day, &hour, &minute, &second);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%.4d-%.2d-%.2d\t[%.2d:%.2d:%.2d]\t", year, month, day, hour, minute, second);
  char code[kLangShortNameSize];
  const std::string line = std::string(stamp) + one_field(user_name) + "\t" + GetLangShortName(kLogLanguage, code) +
                           "\t" + one_field(text) + "\r\n";
  const int32_t end = FileSeekEnd(file);
  const bool written = end >= 0 && FileWrite(file, line.data(), static_cast<uint32_t>(line.size())) ==
                                       static_cast<int32_t>(line.size());
  // A line the disc took in part is taken back, so that no line is left cut, and a log the disc
  // took nothing of does not stay empty.
  if (!written && end >= 0) brz::fs::Truncate(file, end);
  FileClose(file);
  if (!written && end == 0) FileDelete(folder.report_path());
  return written;
}
