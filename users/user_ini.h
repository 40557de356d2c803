// The user's settings file user.ini: its keys, the text of a new file, the password records kept
// in its Password key, and the reading of the keys a login needs (with the "$-bak" restore).
#ifndef BRZ_USERS_USER_INI_H_
#define BRZ_USERS_USER_INI_H_

#include <cstddef>
#include <string>
#include <vector>

#include "users/user_names.h"

inline constexpr char kUserIniName[] = "user.ini";
inline constexpr char kUserSection[] = "USER";
inline constexpr char kAccessSection[] = "ACCESS";
inline constexpr char kSetupSection[] = "setup";
inline constexpr char kKeyName[] = "Name";
inline constexpr char kKeyPassword[] = "Password";
inline constexpr char kKeyRegion[] = "Region";
inline constexpr char kKeyLastLogin[] = "LastLogin";
inline constexpr char kKeyTmpFolder[] = "tmp_folder";
inline constexpr char kDefaultRegion[] = "XX:XX";
inline constexpr char kStatusConfirm[] = "confirm";

// Bytes of a folder path buffer.
inline constexpr size_t kUserPathSize = 260;
// Longest Password value read; a longer one is no record and no plain password.
inline constexpr size_t kPasswordValueMax = 1023;

// Makes the password record of the lower-cased password; false (record empty) on failure. A quick
// record is for a shared password of the installation (MakeQuickPasswordRecord).
bool make_password_record(const char* password, std::string* record, bool quick = false);

// How a stored Password value answers a password (given lower-cased).
enum class password_match {
  kNo,          // mismatch; an empty stored value never matches
  kRecord,      // matches a hash record
  kLegacyPlain  // matches a plain password of an older file (to be rewritten as a record)
};
password_match match_password(const char* password, const char* stored);

// One key of the [USER] section of a new user.ini.
struct user_ini_entry {
  const char* key;
  std::string value;
};

// The keys of a new user.ini in the file's order: Name, Password, Region, RegDate, RegTime,
// UpdateDate and Status, with RegDate and UpdateDate today (dd-mm-yyyy) and RegTime the UTC time
// (hh:mm:ss). False (none) when a value holds a control character.
bool new_user_ini_entries(const char* name, const char* password_record, const char* region,
                          const char* status, std::vector<user_ini_entry>* entries);
// The text of user.ini of those keys: "[USER]" and "\r\nkey=value" for each.
std::string user_ini_text(const std::vector<user_ini_entry>& entries);
// The text of a new user.ini of the keys above; false (text empty) when a value holds a control
// character.
bool format_user_ini(const char* name, const char* password_record, const char* region,
                     const char* status, std::string* text);

// Writes a new user.ini at path whole (beside and renamed, no backup); false on failure.
bool write_new_user_ini(const char* path, const std::string& text);

// The keys of user.ini that the logins read.
struct user_ini_keys {
  char name[kUserNameSize] = {};
  std::string password;  // the whole Password value ("" when missing or too long)
  char tmp_folder[kUserPathSize] = {};
};

// Reads Name, Password and tmp_folder of the file at path. When the file cannot be read, or Name
// or Password is empty, the "$-bak" copy is restored over it and the file read again. False only
// when it still cannot be read.
bool read_user_ini_keys(const char* path, user_ini_keys* keys);

#endif  // BRZ_USERS_USER_INI_H_
