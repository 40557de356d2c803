// A key-value store ".edb" of any bytes: opened read-only and its keys read, then opened for
// writing, a key set and one deleted, written back and opened again: the key set must come back
// with its value and the deleted one must be gone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "storage/key_value_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = brz_fuzz::Folder("key_value_store");
  brz_fuzz::WriteInput(folder, "views.edb", data, size);
  udb_control_easy control("views", folder.c_str(), "");
  char value[512];
  {
    udb_DataContainer_easy store(0, 0);
    if (store.open_store(&control, "views", true) != 1) return 0;
    for (const char* key : {"last", "count", "", "STORE", "[STORE]"}) {
      store.get_value(key, value, sizeof value);
      if (std::memchr(value, '\0', sizeof value) == nullptr) std::abort();
    }
    if (store.set_value("fuzz", "x")) std::abort();
    store.close_store();
  }
  udb_DataContainer_easy store(0, 0);
  if (store.open_store(&control, "views") != 1) return 0;
  const bool set = store.set_value("fuzz_key", "a value");
  store.delete_value("last");
  if (!store.close_store()) return 0;
  if (store.open_store(&control, "views", true) != 1) std::abort();
  if (set && (!store.get_value("fuzz_key", value, sizeof value) || std::strcmp(value, "a value") != 0)) std::abort();
  if (store.get_value("last", value, sizeof value)) std::abort();
  store.close_store();
  return 0;
}
