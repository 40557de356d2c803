// user.ini texts, password records and the reading of the login keys.
#include "users/user_ini.h"

#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "platform/password_hash.h"
#include "storage/fa_priv_ini_file.h"
#include "storage/priv_ini_file.h"
#include "text/brz_date.h"
#include "text/log_file.h"

namespace {

// Builds the text of a new user.ini, makes and checks password values, and reads the login keys
// back. Values for a new file first pass a check that refuses bytes below 0x20 and the byte 0x7F;
// they then become entries, and the entries become text for the caller to write. Reading tries the
// file as it stands and, when the name or password is missing, once more after restoring its
// backup.
bool HasControl(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) return true;
  }
  return false;
}

bool ReadKeys(const char* path, user_ini_keys* keys) {
  fa_PrivIniFile ini;
  if (ini.Load(path) != 1) return false;
  ini.GetString(kUserSection, kKeyName, keys->name, sizeof keys->name, "");
  char value[kPasswordValueMax + 1];
  // The buffer is used only when the read reports 1; otherwise the password is cleared.
  if (ini.GetString(kUserSection, kKeyPassword, value, sizeof value, "") == 1) {
    keys->password = value;
  } else {
    keys->password.clear();
  }
  ini.GetString(kUserSection, kKeyTmpFolder, keys->tmp_folder, sizeof keys->tmp_folder, "");
  return true;
}

}  // namespace

bool make_password_record(const char* password, std::string* record, bool quick) {
  char lowered[kPasswordValueMax + 1];
  // The record is made from the lowered copy. When the copy fails, the record is emptied, so no
  // earlier value remains in it.
  if (!copy_lower_user_text(lowered, sizeof lowered, password)) {
    record->clear();
    return false;
  }
  bool made = quick ? MakeQuickPasswordRecord(lowered, record) : MakePasswordRecord(lowered, record);
  std::memset(lowered, 0, sizeof lowered);
  return made;
}

password_match match_password(const char* password, const char* stored) {
  // An empty stored value matches nothing, not even an empty password.
  if (password == nullptr || stored == nullptr || stored[0] == '\0') return password_match::kNo;
  if (IsPasswordRecord(stored)) {
    return PasswordMatchesRecord(password, stored) ? password_match::kRecord : password_match::kNo;
  }
  // A stored value that is not a record is compared as plain text, and the separate result lets
  // the caller tell the two kinds of match apart.
  return SecretsEqual(password, std::strlen(password), stored, std::strlen(stored))
             ? password_match::kLegacyPlain
             : password_match::kNo;
}

bool new_user_ini_entries(const char* name, const char* password_record, const char* region,
                          const char* status, std::vector<user_ini_entry>* entries) {
  entries->clear();
  const char* values[] = {name, password_record, region, status};
  // The four values are checked before an entry is built, so a refusal leaves the list empty. A
  // line break inside a value would otherwise start a line of its own: a name "A", CR, LF,
  // "Status=x" would add a second Status key.
  for (const char* value : values) {
    if (value == nullptr || HasControl(value)) {
      Brz_WriteToLogFile("user.ini: refused a value with a control character");
      return false;
    }
  }
  BRZDate today(static_cast<const char*>(nullptr));
  today.Today();
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  Brz_GetCurDateAndTime(nullptr, nullptr, nullptr, &hour, &minute, &second);
  char time_text[32];
  // Pads each part to two digits, so 9:5:3 becomes "09:05:03".
  std::snprintf(time_text, sizeof time_text, "%.2d:%.2d:%.2d", hour, minute, second);
  const char* date = static_cast<const char*>(today);
  *entries = {{kKeyName, name},          {kKeyPassword, password_record}, {kKeyRegion, region},
              {"RegDate", date},         {"RegTime", time_text},          {"UpdateDate", date},
              {"Status", status}};
  return true;
}

std::string user_ini_text(const std::vector<user_ini_entry>& entries) {
  std::string text = std::string("[") + kUserSection + "]";
  // The line break goes before each entry, so the text ends without one, and an empty list gives
  // the section line alone.
  for (const user_ini_entry& entry : entries) text += std::string("\r\n") + entry.key + "=" + entry.value;
  return text;
}

bool format_user_ini(const char* name, const char* password_record, const char* region,
                     const char* status, std::string* text) {
  text->clear();
  std::vector<user_ini_entry> entries;
  if (!new_user_ini_entries(name, password_record, region, status, &entries)) return false;
  *text = user_ini_text(entries);
  return true;
}

bool write_new_user_ini(const char* path, const std::string& text) {
  return brz::fs::ReplaceFileContents(path, text.data(), text.size());
}

bool read_user_ini_keys(const char* path, user_ini_keys* keys) {
  *keys = user_ini_keys();
  bool read = ReadKeys(path, keys);
  // Loading is not enough: a file without a name or password also goes on to the backup.
  if (read && keys->name[0] != '\0' && !keys->password.empty()) return true;
  PrivIniFile restorer(nullptr);
  // Without a backup the first result stands, so true can come with an empty name or password.
  if (restorer.RestoreBackup(path) != 1) return read;
  *keys = user_ini_keys();
  // The keys were reset just before, so nothing from the first reading mixes with the restored
  // file's values.
  return ReadKeys(path, keys);
}
