// The user answers of the scheme's view of the site, read from the request's brz9_2007_user.
#include "pages/scheme_site.h"

#include "pages/lg2_conds_reader.h"
#include "text/str_copy.h"
#include "users/brz9_2007_user.h"

// Forwards each question about the user to the brz9_2007_user that request_user() gives, looked up
// anew in every method, so no user pointer is kept here between calls. Each method settles the
// case of no user itself: texts come out empty or as the caller's default, languages as 18, rights
// as false. Callers can therefore ask without testing for a user first. The exception is
// new_conditions_reader, whose null result the caller has to test.
const char* brz9j_scheme_site::user_portal() {
  brz9_2007_user* user = request_user();
  return user != nullptr ? user->portal_origin() : "";
}

// No user counts as a guest, hence the || here against the && of the admin and company tests: a
// request without a user gets the fewest rights.
bool brz9j_scheme_site::user_is_guest() {
  brz9_2007_user* user = request_user();
  return user == nullptr || user->is_guest();
}

bool brz9j_scheme_site::user_is_admin() {
  brz9_2007_user* user = request_user();
  return user != nullptr && user->is_admin();
}

bool brz9j_scheme_site::user_owns_all_companies() {
  brz9_2007_user* user = request_user();
  return user != nullptr && user->owns_all_companies();
}

// The name is tested apart from the user, so a user without a login name also gives "" and not
// null.
const char* brz9j_scheme_site::user_login_name() {
  brz9_2007_user* user = request_user();
  return user != nullptr && user->user_name() != nullptr ? user->user_name() : "";
}

bool brz9j_scheme_site::user_display_name(char* text, size_t size, uint8_t* language) {
  brz9_2007_user* user = request_user();
  if (user == nullptr) {
    // The buffer is ended even on failure, so a caller that ignores the result reads an empty
    // text; language is left unset.
    if (size > 0) text[0] = '\0';
    return false;
  }
  return user->display_name(text, size, language);
}

void brz9j_scheme_site::user_setting(const char* key, const char* default_value, char* buffer,
                                     size_t size) {
  if (size == 0) return;
  brz9_2007_user* user = request_user();
  if (user == nullptr) {
    StrCheckCopy(buffer, default_value != nullptr ? default_value : "", size);
    return;
  }
  // The same default serves both paths, and a null default becomes "" in both.
  user->GetString("USER", key, buffer, size, default_value != nullptr ? default_value : "");
}

uint8_t brz9j_scheme_site::user_shell_language() {
  brz9_2007_user* user = request_user();
  return user != nullptr ? user->shell_language() : 18;
}

uint8_t brz9j_scheme_site::user_data_language() {
  brz9_2007_user* user = request_user();
  return user != nullptr ? user->data_language() : 18;
}

const char* brz9j_scheme_site::user_current_database() {
  brz9_2007_user* user = request_user();
  return user != nullptr ? user->database_name() : "";
}

void brz9j_scheme_site::user_request_text(char* buffer, size_t size, uint8_t* language,
                                          const char* field) {
  if (size == 0) return;
  // Emptied before the user is looked up, so without a user the caller still gets a valid empty
  // text; language then keeps the caller's value.
  buffer[0] = '\0';
  brz9_2007_user* user = request_user();
  if (user != nullptr) user->request_text(buffer, size, language, field);
}

std::unique_ptr<rqstat_conditions_abs> brz9j_scheme_site::new_conditions_reader() {
  brz9_2007_user* user = request_user();
  // The reader works on the user's module, so a user without a module gives null as well.
  if (user == nullptr || user->module() == nullptr) return nullptr;
  return std::make_unique<lg2_conds_reader>(user->module());
}
