// The temporary file of a print run.
#include "reports/company_rows.h"

#include <cstring>

#include "platform/file_system.h"
#include "reports/brz9rep_data_order.h"

// Turns "|"-joined keys into field numbers and writes companies as lines of those fields' texts.
// The numbers keep the order of the keys, repeats included, and that order sets the columns. The
// writer pulls one company at a time and stops at the first failed write.
std::vector<int32_t> company_row_fields(const std::string& keys) {
  std::vector<int32_t> fields;
  size_t at = 0;
  while (at <= keys.size()) {
    size_t end = keys.find('|', at);
    std::string key = keys.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? keys.size() + 1 : end + 1;
    for (int32_t field = 0; field < kFieldKeyCount; ++field) {
      if (key == kFieldKeys[field]) fields.push_back(field);
    }
  }
  return fields;
}

bool write_company_rows(brz9_company_rows_abs* rows, const std::vector<int32_t>& fields,
                        const char* path) {
  // A failed creation returns before the Delete below, so this function does not remove what
  // already stands at the path.
  int fd = brz::fs::CreateExclusive(path);
  if (fd < 0) return false;
  bool ok = true;
  std::string line;
  while (ok && rows->next_company()) {
    line.clear();
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) line += '\t';
      std::string value;
      rows->field_text(fields[i], &value);
      for (char& c : value) {
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
      }
      line += value;
    }
    line += "\r\n";
    // A short write counts as a failure too.
    ok = brz::fs::Write(fd, line.data(), line.size()) == static_cast<int64_t>(line.size());
  }
  // Close comes first in the condition so that it also runs after a failed write; its own failure
  // makes the file count as unwritten.
  ok = brz::fs::Close(fd) && ok;
  if (!ok) brz::fs::Delete(path);
  return ok;
}
