// A user's user.ini of any bytes, or its "$-bak" backup (the first byte chooses), read as a login
// reads it: Name, Password and tmp_folder, the backup put back over a file that lacks them, and
// the stored Password value matched against a password.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "users/user_ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = brz_fuzz::Folder("user_ini");
  static const std::string genuine = [] {
    std::string record;
    std::string text;
    make_password_record("secret", &record);
    format_user_ini("ivan", record.c_str(), kDefaultRegion, kStatusConfirm, &text);
    return text;
  }();
  if (size == 0) return 0;
  const std::string path = folder + "/" + kUserIniName;
  const std::string backup = path + "$-bak";
  const bool input_is_backup = (data[0] & 1) != 0;
  write_new_user_ini(input_is_backup ? path.c_str() : backup.c_str(), (data[0] & 2) != 0 ? genuine : "");
  brz_fuzz::WriteInput(folder, input_is_backup ? "user.ini$-bak" : kUserIniName, data + 1, size - 1);
  user_ini_keys keys;
  if (!read_user_ini_keys(path.c_str(), &keys)) return 0;
  if (std::memchr(keys.name, '\0', sizeof keys.name) == nullptr) std::abort();
  if (std::memchr(keys.tmp_folder, '\0', sizeof keys.tmp_folder) == nullptr) std::abort();
  if (keys.password.size() > kPasswordValueMax) std::abort();
  match_password("secret", keys.password.c_str());
  return 0;
}
