// The store folder description and the key-value store over a settings file.
#include "storage/key_value_store.h"

#include "platform/file_system.h"
#include "storage/ex_data_block.h"
#include "storage/priv_ini_file.h"
#include "text/log_file.h"

namespace {

// A std::string must not be built from a null pointer.
const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// "<folder>/<name><extension>" for a plain store name; false when the name is not plain.
bool StorePath(const char* folder, const char* name, const char* extension, std::string* out) {
  // Cleared first, so a refused name leaves no old path behind.
  out->clear();
  if (name == nullptr || !brz::fs::IsPlainName(name)) {
    Brz_WriteToLogFile("key-value store: refused a store name that is not a plain name");
    return false;
  }
  *out = brz::fs::JoinPath(OrEmpty(folder), std::string(name) + extension);
  return true;
}

}  // namespace

udb_control_abs::udb_control_abs(const char* name, const char* folder, const char* param)
    : name_(OrEmpty(name)), folder_(OrEmpty(folder)), param_(OrEmpty(param)) {}

bool udb_control_easy::rename_store(const char* old_name, const char* new_name) {
  std::string from;
  std::string to;
  // Both names are checked before the file system is touched.
  if (!StorePath(folder(), old_name, ".edb", &from) || !StorePath(folder(), new_name, ".edb", &to)) {
    return false;
  }
  // The rename must not replace another store.
  if (brz::fs::ExistsExact(to.c_str())) return false;
  return brz::fs::Rename(from.c_str(), to.c_str());
}

udb_DataContainer_easy::udb_DataContainer_easy(int32_t param1, int32_t param2)
    : udb_DataContainer_abs(param1, param2) {}

udb_DataContainer_easy::~udb_DataContainer_easy() { close_store(); }

int udb_DataContainer_easy::open_store(udb_control_abs* control, const char* name, bool read_only) {
  // The store open before is closed even when the new one then fails to open.
  close_store();
  std::string work;
  std::string file;
  if (control == nullptr || !StorePath(control->folder(), name, ".$$$", &work) ||
      !StorePath(control->folder(), name, ".edb", &file)) {
    return 0;
  }
  // The block comes first because the settings file is built on a pointer to it.
  block_ = std::make_unique<ExDataBlock>();
  if (block_->Create(nullptr, kStorePageSize, work.c_str()) != 1) {
    // No settings file exists yet here, so closing only releases the block and writes nothing
    // back.
    close_store();
    return 0;
  }
  ini_ = std::make_unique<PrivIniFile>(block_.get());
  if (ini_->Load(file.c_str()) != 1) {
    close_store();
    return 0;
  }
  // Set only after close_store, which puts the flag back to false, and after a load that
  // succeeded.
  read_only_ = read_only;
  return 1;
}

bool udb_DataContainer_easy::close_store() {
  bool saved = true;
  if (ini_ != nullptr) {
    // A read-only store is freed without being written, and closing it counts as a success.
    if (read_only_) ini_->Free();
    else saved = ini_->SaveAndFree(0) == 1;
  }
  // The settings file goes before the block it points to.
  ini_.reset();
  block_.reset();
  read_only_ = false;
  return saved;
}

bool udb_DataContainer_easy::set_value(const char* key, const char* value) {
  if (ini_ == nullptr || read_only_) return false;
  return ini_->SetString(kStoreSection, key, value);
}

bool udb_DataContainer_easy::get_value(const char* key, char* buffer, size_t size) {
  if (ini_ == nullptr) return false;
  // Room for one character and the NUL, just enough to tell an empty value from a non-empty one
  // when the caller gives no buffer.
  char probe[2];
  if (buffer == nullptr || size == 0) {
    buffer = probe;
    size = sizeof probe;
  }
  ini_->GetString(kStoreSection, key, buffer, size, "");
  // A missing key and a key with an empty value give the same answer, false.
  return buffer[0] != '\0';
}

int udb_DataContainer_easy::delete_value(const char* key) {
  // The result is dropped: 0 also comes back when the store is closed or read-only and nothing was
  // deleted.
  set_value(key, nullptr);
  return 0;
}

bool udb_DataContainer_easy::clear_store() {
  if (ini_ == nullptr || read_only_) return false;
  // Whether there was a section to delete is not looked at, so clearing an empty store gives true
  // as well.
  ini_->DeleteSection(kStoreSection);
  return true;
}
