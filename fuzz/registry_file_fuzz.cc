// The window's registry file of any bytes: its keys and values read as the window reads them at
// start, a value of each type put and read back (a value put must come back as it was put, and
// the values read before must stay), a value and a key deleted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>

#include "fuzz/fuzz_support.h"
#include "shell/t_registry.h"

namespace {

constexpr char kKey[] = "\\Software\\brz9";

struct Value {
  bool found = false;
  uint32_t type = 0;
  uint32_t size = 0;
  uint8_t bytes[512] = {};
};

Value Get(TRegistry* registry, const char* name, const char* key) {
  Value value;
  value.size = sizeof value.bytes;
  value.found = registry->GetValue(name, &value.type, value.bytes, &value.size, key);
  return value;
}

bool Same(const Value& a, const Value& b) {
  return a.found == b.found && (!a.found || (a.type == b.type && a.size == b.size &&
                                             std::memcmp(a.bytes, b.bytes, a.size) == 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    const std::string& base = brz_fuzz::Folder("registry_file");
    setenv("XDG_CONFIG_HOME", base.c_str(), 1);
    std::filesystem::create_directories(base + "/brazenhall");
    return base + "/brazenhall";
  }();
  brz_fuzz::WriteInput(folder, "registry.ini", data, size);
  TRegistry registry(HKEY_CURRENT_USER, nullptr);
  const Value path = Get(&registry, "Path", kKey);
  const Value other = Get(&registry, "Language", "\\Software\\brz9\\Window");
  registry.ClassExist("Path", kKey);
  if (!registry.KeyExist(kKey) && !registry.NewKey(kKey)) return 0;
  const uint32_t number = 0x01020304;
  const char text[] = "/home/u/brz9";
  for (const auto& [type, bytes, count] : {std::tuple{uint32_t{REG_DWORD}, static_cast<const void*>(&number), uint32_t{4}},
                                           std::tuple{uint32_t{REG_SZ}, static_cast<const void*>(text), uint32_t{sizeof text}},
                                           std::tuple{uint32_t{REG_BINARY}, static_cast<const void*>("\r\n=[]"), uint32_t{6}}}) {
    if (!registry.PutValue("Fuzz", type, bytes, count, kKey)) continue;
    const Value back = Get(&registry, "Fuzz", kKey);
    if (!back.found || back.type != type || back.size != count || std::memcmp(back.bytes, bytes, count) != 0) std::abort();
    if (!Same(Get(&registry, "Path", kKey), path)) std::abort();
  }
  if (!Same(Get(&registry, "Language", "\\Software\\brz9\\Window"), other)) std::abort();
  registry.DeleteValue("Fuzz", kKey);
  registry.DeleteKey("\\Software\\brz9\\Window");
  return 0;
}
