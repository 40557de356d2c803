// The desktop program's user as the site and its pages see it: brz9_2007_site_user answers
// brz_site_user_abs (and so page_user_abs) from a brz9_2007_user.
#ifndef BRZ_SITE_SITE_USER_H_
#define BRZ_SITE_SITE_USER_H_

#include <cstdint>
#include <memory>

#include "engine/site_user.h"
#include "users/brz9_2007_user.h"
#include "users/failed_search_log.h"
#include "users/user_services.h"
#include "users/list_names_processor3.h"

class brz9_2007_site_user : public brz_site_user_abs {
 public:
  // REQUIRES: user outlives the object.
  explicit brz9_2007_site_user(brz9_2007_user* user) : user_(user) {}

  const char* session_code() override { return user_->session_code(); }
  ExDBSet* block_pool() override { return user_; }
  const char* non_utf8_requests() override { return user_->non_utf8_requests(); }
  bool font_settings(char* face, char* size) override { return user_->font_settings(face, size); }
  void translate_text(char* destination, int32_t size, const char* text, uint8_t language) override {
    user_->translate_text(destination, size, text, language);
  }
  DecodInput* request_fields() override { return user_->request_fields(); }
  // The login of the login form: the registered users' table, the session folder copied over.
  bool login(const char* name, const char* password, int32_t* code) override {
    return user_->login(name, password, false, code, true);
  }
  bool apply_languages() override { return user_->apply_languages(); }
  const char* load_text1(const char* id, uint8_t default_language, const char* default_text) override {
    return user_->load_text1(id, default_language, default_text);
  }
  uint8_t text1_language() override { return user_->text1_language(); }
  uint8_t data_language() override { return user_->data_language(); }
  const char* tmp_folder() override { return user_->tmp_folder(); }
  // The titles and notes of result lists, with the module's talk tables.
  std::unique_ptr<brz_list_names_abs> list_names_processor(brz_list_abs* source) override {
    return std::make_unique<list_names_processor3>(source, user_->module()->talk_tables());
  }

  // The month's failed-search log of the user's module.
  void log_failed_search(const char* text) override {
    write_failed_search(user_->module(), user_->user_name(), text);
  }

  brz9_2007_user* user() const { return user_; }

 private:
  brz9_2007_user* user_;
};

#endif  // BRZ_SITE_SITE_USER_H_
