// all_users: the user base used for registration (the name tables, a storage set over the users
// root and the registration lock), and database_all_users, which binds it to the module, the
// request's user and a caller's text buffer.
//
// Folders below the users root: users/ holds the tables "adm.edb" and "rg.edb" and the locks
// "regnew_a.lck" and "regnew_r.lck"; users/admin/<yyyy>/<mm>/<dd>/<name> and
// users/reg/<yyyy>/<mm>/<dd>/<name> one user each, with its user.ini; users/reg/localuser the
// local user; users/temp/<yyyy-mm-dd>/<hh>/<mm>/__<8 hex> the temporary users. A user name is
// its own folder name (check_user_name admits no separator and no "." or "..").
#ifndef BRZ_USERS_ALL_USERS_H_
#define BRZ_USERS_ALL_USERS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/ex_db_set.h"
#include "storage/lock_file.h"
#include "users/user_table.h"

class users_module_abs;

class all_users : public user_table, public ExDBSet, public lock_process {
 public:
  // The storage set works in the users root.
  explicit all_users(const char* users_root);
  ~all_users() override = default;

  virtual const char* users_folder() { return "users"; }
  virtual const char* admin_folder() { return "admin"; }
  virtual const char* reg_folder() { return "reg"; }
  virtual const char* temp_folder() { return "temp"; }
  virtual const char* admin_table() { return "adm"; }
  virtual const char* reg_table() { return "rg"; }
  virtual const char* users_root() = 0;
  virtual const char* day_temp_root() = 0;
  // Reserved for a rebuild of the tables from the user folders, which is never run: false.
  virtual bool rebuild_tables() { return false; }
  virtual bool rebuild_table_entry() { return false; }

  // The folder of a user in "adm" (admin set) or "rg", or null with the code (the name is
  // lower-cased first).
  const char* find_user(bool admin, const char* name, int32_t* code);
};

class database_all_users : public all_users {
 public:
  // Over the users root (null: the module's), the module, the request's user (whose control
  // gives the tables' folder; null: a control of its own) and the caller's buffer for error
  // texts (may be null).
  database_all_users(const char* users_root, users_module_abs* module, user_table* user,
                     char* error_buffer, size_t error_size);
  ~database_all_users() override;

  const char* users_root() override { return root_.c_str(); }
  const char* day_temp_root() override;
  udb_control_abs* store_control() override;
  // Copies the text into the caller's buffer.
  void report_error(int32_t code, const char* text) override;

  // Makes <root>/users/<admin|reg>/<yyyy>/<mm>/<dd>/<name> level by level (the name lower-cased);
  // the user's own folder must be new. relative gets <yyyy>/<mm>/<dd>/<name> (128 bytes) and
  // full the whole path (260 bytes). False when a level cannot be made or the user's folder
  // exists already; the levels this call made are remembered for remove_made_folders.
  bool make_user_folder(bool admin, char* relative, char* full, const char* name, int year,
                        int month, int day);
  // Removes the folders that the last make_user_folder made, deepest first.
  void remove_made_folders();
  // Takes the registration lock "regnew_a" (admin) or "regnew_r" in <root>/users; false when a
  // live process holds it or the lock fails. unlock releases it.
  bool lock(bool admin);
  void unlock();
  // Registers a new user: the name checked, absent from its table (code 5 otherwise), under the
  // lock (code 1 when refused) a new dated folder with user.ini (the password as a record, region
  // "XX:XX", the status) and then the table entry. On failure only what this call made is
  // removed. Code 0 and the full folder path in folder (260 bytes, may be null) on success.
  bool register_user(bool admin, const char* name, const char* password, int32_t* code,
                     char* folder, const char* status);

 private:
  std::string root_;
  users_module_abs* module_;
  user_table* user_;
  std::unique_ptr<udb_control_easy> own_control_;
  char* error_buffer_;
  size_t error_size_;
  std::vector<std::string> made_folders_;
  bool locked_ = false;
};

#endif  // BRZ_USERS_ALL_USERS_H_
