// The user base of registration: finding users, making user folders, the registration lock and
// the registration itself.
#include "users/all_users.h"

#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "text/brz_date.h"
#include "text/str_copy.h"
#include "users/session_folders.h"
#include "users/user_ini.h"
#include "users/user_services.h"

namespace fs = brz::fs;

// Looks users up by name and registers new ones in one of two tables, chosen by the admin flag.
// register_user drives the rest: it checks the lower-cased name, takes the lock, makes a dated
// folder with user.ini and adds the table entry last. made_folders_ carries the undo list from
// make_user_folder to remove_made_folders, and locked_ tells unlock and the destructor whether
// there is a lock to release. The folders and the lock lie below root_.
all_users::all_users(const char* users_root) : ExDBSet(users_root) {}

const char* all_users::find_user(bool admin, const char* name, int32_t* code) {
  char lowered[kUserNameSize];
  if (!copy_lower_user_text(lowered, sizeof lowered, name)) {
    if (code != nullptr) *code = kUsrBadLength;
    return nullptr;
  }
  if (!check_user_name(lowered, code)) return nullptr;
  return lookup(admin ? admin_table() : reg_table(), lowered, code);
}

// The root is worked out twice because the base class is constructed before root_ exists. Both
// expressions must stay the same, or the storage set and the folders made here would use different
// roots. With neither a root nor a module it is the empty string.
database_all_users::database_all_users(const char* users_root, users_module_abs* module,
                                       user_table* user, char* error_buffer, size_t error_size)
    : all_users(users_root != nullptr ? users_root
                                      : (module != nullptr ? module->users_folder() : "")),
      root_(users_root != nullptr ? users_root
                                  : (module != nullptr ? module->users_folder() : "")),
      module_(module),
      user_(user),
      error_buffer_(error_buffer),
      error_size_(error_size) {}

database_all_users::~database_all_users() {
  if (locked_) unlock();
}

const char* database_all_users::day_temp_root() {
  return module_ != nullptr ? module_->day_temp_folder() : "";
}

udb_control_abs* database_all_users::store_control() {
  if (user_ != nullptr) return user_->store_control();
  // Created on first use and then reused; this object owns it, so the returned pointer must not
  // outlive the object.
  if (own_control_ == nullptr) {
    own_control_ = std::make_unique<udb_control_easy>(
        "users", fs::JoinPath(root_, users_folder()).c_str(), nullptr);
  }
  return own_control_.get();
}

void database_all_users::report_error(int32_t /*code*/, const char* text) {
  if (error_buffer_ != nullptr && error_size_ > 0) StrCheckCopy(error_buffer_, text, error_size_);
}

bool database_all_users::make_user_folder(bool admin, char* relative, char* full, const char* name,
                                          int year, int month, int day) {
  made_folders_.clear();
  char lowered[kUserNameSize];
  copy_lower_user_text(lowered, sizeof lowered, name);
  char date[3][8];
  // Padded to fixed widths: 7 March 2024 becomes 2024, 03 and 07, so user anna gets the relative
  // path 2024/03/07/anna.
  std::snprintf(date[0], sizeof date[0], "%.4d", year);
  std::snprintf(date[1], sizeof date[1], "%.2d", month);
  std::snprintf(date[2], sizeof date[2], "%.2d", day);
  std::string path = fs::JoinPath(root_, users_folder());
  const std::string levels[] = {admin ? admin_folder() : reg_folder(), date[0], date[1], date[2],
                                lowered};
  // The users folder is not put on the undo list, so a rollback leaves it in place.
  if (make_folder_level(path) == folder_made::kFailed) return false;
  for (size_t i = 0; i < 5; ++i) {
    path = fs::JoinPath(path, levels[i]);
    folder_made made = make_folder_level(path);
    // Only levels created by this call are noted; a year or month folder that was there before may
    // hold other users.
    if (made == folder_made::kCreated) made_folders_.push_back(path);
    bool own_folder = i == 4;
    if (made == folder_made::kFailed || (own_folder && made != folder_made::kCreated)) {
      remove_made_folders();
      return false;
    }
  }
  std::string rel = std::string(date[0]) + "/" + date[1] + "/" + date[2] + "/" + lowered;
  // The strict comparisons leave a byte for the terminator. A path that is too long is undone, not
  // handed back cut.
  bool fits = rel.size() < kUserTableValueSize && path.size() < kUserPathSize;
  if (!fits) {
    remove_made_folders();
    return false;
  }
  if (relative != nullptr) StrCheckCopy(relative, rel.c_str(), kUserTableValueSize);
  if (full != nullptr) StrCheckCopy(full, path.c_str(), kUserPathSize);
  return true;
}

void database_all_users::remove_made_folders() {
  // A parent can be empty only once its child is gone, hence the reverse order.
  for (auto it = made_folders_.rbegin(); it != made_folders_.rend(); ++it) {
    fs::RemoveFolder(it->c_str());
  }
  made_folders_.clear();
}

bool database_all_users::lock(bool admin) {
  std::string folder = fs::JoinPath(root_, users_folder());
  if (make_folder_level(folder) == folder_made::kFailed) return false;
  // Each table has a lock of its own, so a registration in one does not shut out a registration in
  // the other.
  const char* name = admin ? "regnew_a" : "regnew_r";
  bool held = false;
  int tested = test_lock(folder.c_str(), name, &held);
  if (tested > 1 || held) return false;
  if (lock_process::lock(folder.c_str(), name, 0) != kLockDone) return false;
  locked_ = true;
  return true;
}

void database_all_users::unlock() {
  if (!locked_) return;
  lock_process::unlock();
  locked_ = false;
}

bool database_all_users::register_user(bool admin, const char* name, const char* password,
                                       int32_t* code, char* folder, const char* status) {
  int32_t local = kUsrOk;
  if (code == nullptr) code = &local;
  char lowered[kUserNameSize];
  if (!copy_lower_user_text(lowered, sizeof lowered, name)) {
    *code = kUsrBadLength;
    return false;
  }
  if (!check_user_name(lowered, code)) return false;
  const char* table = admin ? admin_table() : reg_table();
  // The folder of the tables may not be there yet in a new installation.
  make_folder_level(fs::JoinPath(root_, users_folder()));
  if (lookup(table, lowered, code) != nullptr) {
    *code = kUsrExists;
    return false;
  }
  // Only "no such user" lets the registration go on; any other code from lookup goes back to the
  // caller unchanged.
  if (*code != kUsrNoSuchUser) return false;
  BRZDate today(static_cast<const char*>(nullptr));
  today.Today();
  if (!lock(admin)) {
    *code = kUsrLocked;
    return false;
  }
  // Under the lock: the name is looked up again, the folder and user.ini are made, and only then
  // the entry is added, so that an entry never names a folder without user.ini.
  bool done = false;
  char relative[kUserTableValueSize];
  char full[kUserPathSize];
  std::string ini_path;
  // Another process may have added the name between the first lookup and the taking of the lock.
  if (lookup(table, lowered, code) != nullptr) {
    *code = kUsrExists;
  } else if (*code == kUsrNoSuchUser) {
    *code = kUsrFileError;
    // The code is already kUsrFileError here, so a failure of the folder, the record or the file
    // need not set it. On failure make_user_folder has undone its own levels.
    if (!make_user_folder(admin, relative, full, lowered, today.Year(), today.Month(),
                          today.Day())) {
      report_error(kUsrFileError, lowered);
    } else {
      ini_path = fs::JoinPath(full, kUserIniName);
      std::string record;
      std::string text;
      if (!make_password_record(password, &record) ||
          !format_user_ini(lowered, record.c_str(), kDefaultRegion, status != nullptr ? status : "",
                           &text) ||
          !write_new_user_ini(ini_path.c_str(), text)) {
        report_error(kUsrFileError, full);
      } else {
        done = add_entry(table, lowered, relative, code);
      }
      if (!done) {
        // The file goes first, since the user's folder has to be empty before it can be removed.
        fs::RemoveEntry(ini_path.c_str());
        remove_made_folders();
      }
    }
  }
  unlock();
  if (!done) return false;
  // Forgets the undo list, so that a later remove_made_folders cannot touch the folders of the new
  // user.
  made_folders_.clear();
  *code = kUsrOk;
  if (folder != nullptr) StrCheckCopy(folder, full, kUserPathSize);
  return true;
}
