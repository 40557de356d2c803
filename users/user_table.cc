// The name tables' lookups, additions and removals.
#include "users/user_table.h"

#include <cstring>

#include "text/str_copy.h"

// Keeps name-to-folder tables, opening the store afresh for each lookup, addition or removal. Open
// checks the name before it touches the store; once it succeeds, the operation works on the entry,
// then calls close_store and Close before returning. Returned folders point into a member buffer
// that a later lookup or removal overwrites.
user_table::user_table() : udb_DataContainer_easy(kUserTableKeySize, kUserTableValueSize) {
  last_name_[0] = '\0';
  last_folder_[0] = '\0';
}

bool user_table::Open(const char* table, const char* name, bool read_only, int32_t* code) {
  if (!check_user_name(name, code)) return false;
  if (open_store(store_control(), table, read_only) != 1) {
    *code = kUsrNoTable;
    report_error(kUsrNoTable, table);
    return false;
  }
  table_open_ = true;
  open_mode_ = read_only ? 1 : 0;
  return true;
}

void user_table::Close() {
  table_open_ = false;
  open_mode_ = 1;
}

const char* user_table::lookup(const char* table, const char* name, int32_t* code) {
  int32_t local = kUsrOk;
  if (code == nullptr) code = &local;
  *code = kUsrOk;
  // Cleared before name is read, so name must not point into last_name_; after a failed lookup
  // both buffers stay empty.
  last_name_[0] = '\0';
  last_folder_[0] = '\0';
  if (!Open(table, name, true, code)) return nullptr;
  char folder[kUserTableValueSize];
  bool found = get_value(name, folder, sizeof folder);
  close_store();
  Close();
  if (!found) {
    *code = kUsrNoSuchUser;
    return nullptr;
  }
  StrCheckCopy(last_name_, name, sizeof last_name_);
  StrCheckCopy(last_folder_, folder, sizeof last_folder_);
  return last_folder_;
}

bool user_table::add_entry(const char* table, const char* name, const char* folder, int32_t* code) {
  int32_t local = kUsrOk;
  if (code == nullptr) code = &local;
  if (!Open(table, name, false, code)) {
    on_add_failed(name, folder, *code);
    return false;
  }
  *code = kUsrFileError;
  // The null buffer makes this a presence test. A folder of 127 characters still fits; one of 128
  // leaves no room for the terminator and keeps kUsrFileError.
  if (get_value(name, nullptr, 0)) {
    *code = kUsrExists;
  } else if (folder != nullptr && std::strlen(folder) < kUserTableValueSize &&
             set_value(name, folder)) {
    *code = kUsrOk;
  }
  bool saved = close_store();
  Close();
  // A failed write-back turns success into an error, while an earlier code such as kUsrExists is
  // kept.
  if (*code == kUsrOk && !saved) *code = kUsrFileError;
  if (*code != kUsrOk) on_add_failed(name, folder, *code);
  return *code == kUsrOk;
}

void user_table::on_add_failed(const char* /*name*/, const char* /*folder*/, int32_t /*code*/) {}

const char* user_table::remove_entry(const char* table, const char* name, int32_t* code) {
  int32_t local = kUsrOk;
  if (code == nullptr) code = &local;
  last_folder_[0] = '\0';
  if (!Open(table, name, false, code)) return nullptr;
  *code = kUsrFileError;
  char folder[kUserTableValueSize];
  // The old folder is read first, because setting a null value below deletes the entry.
  if (!get_value(name, folder, sizeof folder)) {
    *code = kUsrNoSuchUser;
  } else if (set_value(name, nullptr)) {
    StrCheckCopy(last_folder_, folder, sizeof last_folder_);
    *code = kUsrOk;
  }
  bool saved = close_store();
  Close();
  if (*code == kUsrOk && !saved) *code = kUsrFileError;
  // last_folder_ is already filled when the write-back fails, so the code decides the result.
  return *code == kUsrOk ? last_folder_ : nullptr;
}
