// The desktop module as the users, sessions and day log see it: brz9_2007_users_module answers
// users_module_abs from a brz9_2007_module.
#ifndef BRZ_SITE_USERS_MODULE_H_
#define BRZ_SITE_USERS_MODULE_H_

#include <cstddef>
#include <cstdint>

#include "engine/brz9_2007_module.h"
#include "users/user_services.h"

class brz9_2007_users_module : public users_module_abs {
 public:
  // REQUIRES: module outlives the object.
  explicit brz9_2007_users_module(brz9_2007_module* module) : module_(module) {}
  virtual ~brz9_2007_users_module() = default;

  const char* users_folder() override { return module_->users_folder(); }
  const char* day_temp_folder() override { return module_->day_temp_folder(); }
  bool log_folder(char* buffer) override { return module_->log_folder(buffer); }
  bool day_log_folder(char* buffer) override { return module_->day_log_folder(buffer); }
  const char* module_name() override { return module_->module_name(); }
  talk3* talk_tables() override { return module_->talk_tables(); }
  void fatal_error(const char* text) override { module_->fatal_error(text); }
  void log_missing_talk(const char* id, uint8_t language, const char* default_text) override {
    module_->log_missing_talk(id, language, default_text);
  }
  void add_error_message(uint8_t language, const char* text) override {
    module_->add_error_message(language, text);
  }
  int32_t setup_long(const char* section, const char* key, int32_t default_value) override {
    return module_->read_setting_long(section, key, default_value);
  }
  // [DEFAULTS] of the setup file; false when the key is missing or empty.
  bool user_setting(const char* key, char* buffer, size_t size) override;
  // A number of the installation: the FNV-1a hash of the working folder.
  uint32_t installation_number() override;
  ConvertText_abs* text_converter() override { return module_->text_converter(); }

  brz9_2007_module* module() const { return module_; }

 private:
  brz9_2007_module* module_;
};

#endif  // BRZ_SITE_USERS_MODULE_H_
