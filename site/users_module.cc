// The users' settings and the installation number of the desktop module.
#include "site/users_module.h"

#include "engine/localiser.h"
#include "storage/fa_priv_ini_file.h"

// Answers from the module's setup file and working folder; user_setting empties the buffer before
// its later checks can fail, so a usable buffer holds no stale text.
bool brz9_2007_users_module::user_setting(const char* key, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = '\0';
  fa_PrivIniFile* ini = module_->setup_ini();
  if (ini == nullptr || key == nullptr) return false;
  ini->GetString("DEFAULTS", key, buffer, size, "");
  return buffer[0] != '\0';
}

uint32_t brz9_2007_users_module::installation_number() {
  const char* folder = module_->localiser() != nullptr ? module_->localiser()->work_folder() : "";
  uint32_t hash = 2166136261u;
  for (const char* c = folder; *c != '\0'; ++c) {
    // The byte goes in before the multiplication, which wraps modulo 2^32.
    hash ^= static_cast<uint8_t>(*c);
    hash *= 16777619u;
  }
  return hash;
}
