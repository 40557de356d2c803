// What the site needs of its session user beyond the page services: the request fields, the login of
// the login form, the user's languages, the talk texts, the temporary folder, the services of the
// stored document lists and the failed-search log. The user objects implement it; tests use a fake.
#ifndef BRZ_ENGINE_SITE_USER_H_
#define BRZ_ENGINE_SITE_USER_H_

#include <cstdint>
#include <memory>

#include "engine/site_lists.h"
#include "engine/usr_data_parcer.h"
#include "html/page_services.h"

// Result codes of a failed login.
inline constexpr int32_t kLoginNoSuchUser = 10;
inline constexpr int32_t kLoginWrongPassword = 11;

class brz_site_user_abs : public page_user_abs, public request_fields_owner {
 public:
  ~brz_site_user_abs() override = default;

  // Logs a registered user in by name and password; what the current session folder holds goes
  // over into the new session. False with *code set (kLoginNoSuchUser, kLoginWrongPassword, others)
  // when it failed; the previous session then goes on.
  virtual bool login(const char* name, const char* password, int32_t* code) = 0;
  // After a login: the access flags and the user's languages applied; gives the after-login answer.
  virtual bool apply_languages() = 0;
  // The user's talk text of an id into the talk access's first buffer: the text in the user's
  // language, else the default text (kept in default_language); never null. text1_language gives
  // the language of the text last loaded.
  virtual const char* load_text1(const char* id, uint8_t default_language,
                                 const char* default_text) = 0;
  virtual uint8_t text1_language() = 0;
  // The user's data language (18 Russian by default).
  virtual uint8_t data_language() = 0;
  // The session's temporary folder (the user's documents and lists live there); never null.
  const char* tmp_folder() override = 0;
  // A reader of the title and history of a stored list (read when made); null when it has none.
  virtual std::unique_ptr<brz_list_names_abs> list_names_processor(brz_list_abs* source) = 0;
  // Appends the line of a search that found nothing (the user's name and the search text) to the
  // month's failed-search log; nothing when the log cannot be opened.
  virtual void log_failed_search(const char* text) = 0;
};

#endif  // BRZ_ENGINE_SITE_USER_H_
