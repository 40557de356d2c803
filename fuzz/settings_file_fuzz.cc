// A settings file of any bytes: loaded, every section and key walked, a key changed, the file
// saved and loaded again; the second reading must hold what was saved.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "storage/ex_data_block.h"
#include "storage/priv_ini_file.h"

namespace {

// Every section and its keys as "[name]key=value;".
std::string Dump(PrivIniFile& ini) {
  static char value[kIniMaxValue + 1];
  std::string out;
  char section[kIniSectionSize];
  char key[kIniKeySize];
  for (bool s = ini.GetFirstSection(section); s; s = ini.GetNextSection(section)) {
    out += "[" + std::string(section) + "]";
    for (bool k = ini.GetFirstKey(section, key, value, sizeof value); k; k = ini.GetNextKey(key, value, sizeof value)) {
      out += std::string(key) + "=" + value + ";";
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = brz_fuzz::Folder("settings_file");
  static ExDataBlock* block = [&folder] {
    auto* b = new ExDataBlock;
    b->Create(nullptr, 32768, (folder + "/work.$$$").c_str());
    return b;
  }();
  const std::string path = brz_fuzz::WriteInput(folder, "user.ini", data, size);
  PrivIniFile ini(block);
  if (ini.Load(path.c_str()) != 1) return 0;
  ini.SetString("fuzz", "key", "value");
  const std::string before = Dump(ini);
  if (ini.Save(1) != 1) return 0;
  ini.Free();
  if (ini.Load(path.c_str()) != 1 || Dump(ini) != before) std::abort();
  ini.Free();
  return 0;
}
