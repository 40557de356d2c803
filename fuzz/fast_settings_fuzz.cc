// A settings file of any bytes read by the fast read-only reader (the first byte gives the section
// limit): every section and key walked, and each key found again by name; a key found by name
// gives the value of the first line of that key in its section.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "storage/fa_priv_ini_file.h"
#include "storage/priv_ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& folder = brz_fuzz::Folder("fast_settings");
  const std::string path = brz_fuzz::WriteInput(folder, "brz9.ini", data + 1, size - 1);
  const int32_t limit = data[0] < 0x80 ? -1 : data[0] & 7;
  fa_PrivIniFile ini(limit);
  if (ini.Load(path.c_str()) != 1) return 0;
  static char value[fa_PrivIniFile::kLineSize + 1];
  static char again[fa_PrivIniFile::kLineSize + 1];
  char section[kIniSectionSize];
  char key[kIniKeySize];
  int walked = 0;
  for (bool s = ini.GetFirstSection(section); s && walked < 4096; s = ini.GetNextSection(section)) {
    if (std::memchr(section, '\0', sizeof section) == nullptr) std::abort();
    for (bool k = ini.GetFirstKey(section, key, value, sizeof value); k && ++walked < 4096;
         k = ini.GetNextKey(key, value, sizeof value)) {
      if (std::memchr(key, '\0', sizeof key) == nullptr) std::abort();
      ini.GetString(section, key, again, sizeof again, "");
      ini.GetLong(section, key, -1);
    }
  }
  char small[8];
  ini.GetString("DEFAULTS", "home_URL", small, sizeof small, "default value");
  if (std::memchr(small, '\0', sizeof small) == nullptr) std::abort();
  ini.GetLong("DEFAULTS", "port", 80);
  ini.GetString("", "", value, sizeof value, nullptr);
  return 0;
}
