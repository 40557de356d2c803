// user_table: the name tables of the user base ("adm" administrators, "rg" registered users), each
// a key-value store of user name (32-byte key) to the user's folder below the admin or reg folder
// (<yyyy>/<mm>/<dd>/<name>, 128-byte value). A table is opened for one operation and closed again.
#ifndef BRZ_USERS_USER_TABLE_H_
#define BRZ_USERS_USER_TABLE_H_

#include <cstdint>

#include "storage/key_value_store.h"
#include "users/user_names.h"

inline constexpr int32_t kUserTableKeySize = 32;
inline constexpr int32_t kUserTableValueSize = 128;

class user_table : public udb_DataContainer_easy {
 public:
  user_table();
  ~user_table() override = default;

  // Reports a failure of the table.
  virtual void report_error(int32_t code, const char* text) = 0;
  // The user-database control that gives the folder of the tables.
  virtual udb_control_abs* store_control() = 0;
  // The folder of a user in the table, or null. Code 0, or the name check's code, 20 when the
  // table cannot be opened (reported), 10 when the name is absent. A found name becomes the last
  // name; the folder stays valid until the next operation.
  virtual const char* lookup(const char* table, const char* name, int32_t* code);
  // Stores a new name with its folder; true with code 0. Codes: the name check's, 20 (table not
  // opened, reported), 5 (name present), 21 (not stored or not written back).
  virtual bool add_entry(const char* table, const char* name, const char* folder, int32_t* code);
  // Called after a failed add; does nothing.
  virtual void on_add_failed(const char* name, const char* folder, int32_t code);
  // Removes a name and gives its old folder with code 0; null with the name check's code, 20,
  // 10 (absent) or 21 (not written back).
  virtual const char* remove_entry(const char* table, const char* name, int32_t* code);

  const char* last_name() const { return last_name_; }
  const char* last_folder() const { return last_folder_; }

 protected:
  char last_name_[kUserTableKeySize];
  char last_folder_[kUserTableValueSize];
  bool table_open_ = false;
  int32_t open_mode_ = 1;  // 1 read-only, 0 writable

 private:
  // Checks the name and opens the table; false with the code set.
  bool Open(const char* table, const char* name, bool read_only, int32_t* code);
  void Close();
};

#endif  // BRZ_USERS_USER_TABLE_H_
