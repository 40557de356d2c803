// The user of the requests: start-up login, languages, texts and display name.
#include "users/usr_http.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/file_system.h"
#include "text/lang_names.h"
#include "text/str_copy.h"
#include "lexicon/talk3.h"
#include "users/session_folders.h"
#include "users/user_services.h"

namespace fs = brz::fs;

// Turns the text of one request into a logged-in user and serves that user's languages, texts and
// display name. login_from_request picks the session by token, local login, name and password or a
// new temporary user, and on the usual path apply_languages then sets the access flags and
// languages and ends in after_login. The three languages live in user.ini and in one cache byte
// each, where 0 means not read yet. Texts are looked up in the shell language, so they follow what
// the login settled. Folders, settings and text tables come from the module, and a null module is
// answered with empty values or defaults.
udb_control_easy* usr_DATABASE::users_control() {
  // Made at the first call and kept, so the folder is the one the module gave at that moment.
  if (control_ == nullptr) {
    std::string folder = fs::JoinPath(module_ != nullptr ? module_->users_folder() : "", "users");
    control_ = std::make_unique<udb_control_easy>("users", folder.c_str(), nullptr);
  }
  return control_.get();
}

usr_http::usr_http(users_module_abs* module) : usr_DATABASE(module) {}

usr_http::~usr_http() = default;

const char* usr_http::users_root() { return module_ != nullptr ? module_->users_folder() : ""; }

const char* usr_http::day_temp_root() {
  return module_ != nullptr ? module_->day_temp_folder() : "";
}

void usr_http::report_error(int32_t code, const char* text) {
  if (module_ == nullptr) return;
  std::string message = "Error: " + std::to_string(code) + "\r\n" + (text != nullptr ? text : "");
  module_->fatal_error(message.c_str());
}

// The default is copied when there is no module or the module does not give the key. The buffer is
// emptied first, and with size 0 it is not touched at all.
void usr_http::setting(const char* key, const char* default_value, char* buffer, size_t size) {
  if (size == 0) return;
  buffer[0] = '\0';
  if (module_ == nullptr || !module_->user_setting(key, buffer, size)) {
    StrCheckCopy(buffer, default_value, size);
  }
}

void usr_http::temp_user_password(char* buffer, size_t size) {
  setting(kTempUserPasswordKey, kTempUserPasswordDefault, buffer, size);
}

void usr_http::local_user_password(char* buffer, size_t size) {
  setting(kLocalUserPasswordKey, kLocalUserPasswordDefault, buffer, size);
}

// One address can be shut out, compared as exact text. With no such setting, or with a null
// address, the request is accepted.
bool usr_http::accept_remote_address(const char* address) {
  char excluded[64];
  setting(kDayLogExcludedAddressKey, "", excluded, sizeof excluded);
  return excluded[0] == '\0' || address == nullptr || std::strcmp(excluded, address) != 0;
}

// A code that GetLangIDByName does not know counts as 2 in the cache only; user.ini keeps its
// text. Once the cache is filled, user.ini is not asked again until login_from_request clears the
// byte.
uint8_t usr_http::language_of(const char* key, uint8_t* cache) {
  if (*cache != 0) return *cache;
  char code[4];
  GetString(kUserSection, key, code, sizeof code, "en");
  uint8_t id = GetLangIDByName(code);
  *cache = id != 0 ? id : 2;
  return *cache;
}

void usr_http::set_language(const char* key, uint8_t language, uint8_t* cache) {
  *cache = language;
  char code[kLangShortNameSize];
  GetLangShortName(language, code);
  SetString(kUserSection, key, code);
}

uint8_t usr_http::shell_language() { return language_of(kKeyShellLanguage, &shell_language_); }
uint8_t usr_http::data_language() { return language_of(kKeyDataLanguage, &data_language_); }
uint8_t usr_http::trans_language() { return language_of(kKeyTransLanguage, &trans_language_); }

void usr_http::set_shell_language(uint8_t language) {
  set_language(kKeyShellLanguage, language, &shell_language_);
}
void usr_http::set_data_language(uint8_t language) {
  set_language(kKeyDataLanguage, language, &data_language_);
}
void usr_http::set_trans_language(uint8_t language) {
  set_language(kKeyTransLanguage, language, &trans_language_);
}

bool usr_http::login_from_request(const char* request_text, int32_t admin, int32_t* code,
                                  bool local) {
  int32_t own = kUsrOk;
  if (code == nullptr) code = &own;
  // Reset before the first possible return, so that an object used for a second request does not
  // keep the rights or cached languages of the one before.
  admin_ = 0;
  supervisor_ = 0;
  guest_ = 1;
  by_name_ = 0;
  shell_language_ = data_language_ = trans_language_ = 0;
  // The users' and the sessions' folders hold only names the engine made: no look-up without case.
  fs::AddExactNameFolder(fs::JoinPath(users_root(), users_folder()));
  fs::AddExactNameFolder(fs::JoinPath(day_temp_root(), kDayTempFolder));
  // The fields must be read in before the Find calls below can see them. A request refused by
  // accept_request leaves with code 100 before any session is opened or resumed.
  input_.ReadEnviroment(-1, nullptr, request_text);
  if (!accept_request()) {
    *code = 100;
    return false;
  }
  const char* token = input_.Find("SSr");
  const char* name = input_.Find("UName");
  // A token that is not empty goes before the local login and before a name. If its session cannot
  // be resumed, and is not merely busy, the request goes on with a fresh local or temporary
  // session.
  if (token != nullptr && token[0] != '\0') {
    std::string copy = token;
    if (!resume_session(copy.c_str(), code)) {
      // A session whose state is busy past the wait is kept: this request fails, the next resumes.
      if (*code == kUsrSessionBusy) return false;
      bool made = local ? login_local_user(code) : new_temp_user(code);
      if (!made) return false;
    }
  } else if (local) {
    if (!login_local_user(code)) return false;
  } else if (name != nullptr && name[0] != '\0') {
    std::string user = name;
    std::string password = input_.Find("PWord", "");
    const char* primary = input_.Find("PrimSSr");
    std::string primary_token = primary != nullptr ? primary : "";
    // The name "supervisor" is looked up in the admin table even when admin is 0. This chooses
    // only the table; the flags come later from the level the login gives.
    bool admin_table = user == "supervisor" || admin != 0;
    bool done = login(user.c_str(), password.c_str(), admin_table, code, false);
    std::fill(password.begin(), password.end(), '\0');
    if (!done) {
      int32_t failure = *code;
      // These codes mean that the name or password was refused, so the visitor goes on in the
      // session of PrimSSr or, without that field, in a new temporary one. Any other code ends the
      // request.
      if (failure == kUsrBadEdges || failure == kUsrBadLength || failure == kUsrBadCharacter ||
          failure == kUsrNoSuchUser || failure == kUsrWrongPassword) {
        if (primary != nullptr) return resume_session(primary_token.c_str(), code);
        return new_temp_user(code);
      }
      return false;
    }
    by_name_ = 1;
    if (!primary_token.empty()) {
      // A second user object takes up the primary session, so this one keeps the session that
      // login has just opened. Its separate code means that a failed resume only skips the copy
      // and the login still stands.
      Prim_User primary_user(module_);
      int32_t primary_code = kUsrOk;
      if (primary_user.resume_session(primary_token.c_str(), &primary_code)) {
        copy_folder_tree(tmp_folder(), primary_user.tmp_folder());
        primary_user.close_session();
      }
    }
  } else if (!new_temp_user(code)) {
    return false;
  }
  return apply_languages();
}

bool usr_http::apply_languages() {
  // The flags follow the level of this login, so a later login never keeps an earlier one's.
  int16_t current = level();
  guest_ = current == kLevelRegistered || current == kLevelLocal || current == kLevelAdmin ? 0 : 1;
  admin_ = current == kLevelAdmin ? 1 : 0;
  // The Supervisor key counts only at the admin level; at any other level it is not even read.
  supervisor_ = admin_ != 0 && GetLong(kAccessSection, "Supervisor", 0) != 0 ? 1 : 0;
  char value[4];
  GetString(kUserSection, kKeyUFormLang, value, sizeof value, "");
  if (value[0] == '\0') SetString(kUserSection, kKeyUFormLang, "ru");
  struct language_key {
    const char* key;
    uint8_t (usr_http::*default_language)();
    void (usr_http::*set)(uint8_t);
    uint8_t (usr_http::*get)();
    const char* field;
  };
  const language_key keys[] = {
      {kKeyShellLanguage, &usr_http::default_shell_language, &usr_http::set_shell_language,
       &usr_http::shell_language, "_l1"},
      {kKeyDataLanguage, &usr_http::default_data_language, &usr_http::set_data_language,
       &usr_http::data_language, "_l2"},
      {kKeyTransLanguage, &usr_http::default_trans_language, &usr_http::set_trans_language,
       &usr_http::trans_language, "_l3"},
  };
  // Defaults are written only for empty keys, before the request's fields are looked at, so a
  // first login leaves all three languages stored even when the request names none.
  for (const language_key& k : keys) {
    GetString(kUserSection, k.key, value, sizeof value, "");
    if (value[0] == '\0') (this->*k.set)((this->*k.default_language)());
  }
  for (const language_key& k : keys) {
    const char* asked = input_.Find(k.field);
    if (asked == nullptr || asked[0] == '\0') continue;
    uint8_t id = GetLangIDByName(asked);
    // An unknown name gives 0 and leaves the stored language alone. The comparison saves a write
    // when, for instance, "_l1" asks for the language already set.
    if (id != 0 && id != (this->*k.get)()) (this->*k.set)(id);
  }
  return after_login();
}

talk3* usr_http::talk_tables() { return module_ != nullptr ? module_->talk_tables() : nullptr; }

int32_t usr_http::talk_text(const char* id, uint8_t* language, char* buffer, int32_t size,
                            uint8_t default_language, const char* default_text) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  uint8_t asked = shell_language();
  uint8_t found_language = asked;
  talk3* tables = talk_tables();
  bool found = tables != nullptr && tables->get_text_plain(id, &found_language, buffer, size) == 1;
  bool with_default = default_text != nullptr && default_language != 0;
  // A text found in another language than the one asked for is logged as missing too. The default
  // text goes into the log only if it is in the asked language: with asked 2 and default_language
  // 18 the id is logged with a null text.
  if ((!found || found_language != asked) && record_missing() != 0 && with_default &&
      module_ != nullptr) {
    module_->log_missing_talk(id, asked, default_language == asked ? default_text : nullptr);
  }
  // The default replaces only a text that was not found at all; one found in another language is
  // kept, and its language is reported to the caller.
  if (!found) {
    if (with_default) {
      StrCheckCopy(buffer, default_text, static_cast<size_t>(size));
      found_language = default_language;
    } else if (tables == nullptr) {
      buffer[0] = '\0';
    }
  }
  // Done after the choice, so that table texts and defaults are treated alike, and before the
  // length is taken, so that the result counts the final text.
  talk_breaks_to_lines(buffer);
  if (language != nullptr) *language = found_language;
  return static_cast<int32_t>(std::strlen(buffer));
}

// Slot 0 is read back through text1 and any other n through text2. Without a default the table's
// text is stored directly, so it is not cut to 1,024 bytes and does not pass through talk_text's
// logging and line-break step.
const char* usr_http::load_text(int n, const char* id, uint8_t default_language,
                                const char* default_text) {
  uint8_t language = shell_language();
  if (default_text != nullptr) {
    // With a default the text is always the one talk_text gives, within its 1,024 bytes.
    char buffer[1024];
    talk_text(id, &language, buffer, static_cast<int32_t>(sizeof buffer), default_language, default_text);
    store_text(n, buffer, language);
  } else {
    uint8_t missing = 1;
    talk3* tables = talk_tables();
    const char* text = tables != nullptr ? tables->find_text_plain(id, &language, &missing) : nullptr;
    store_text(n, text != nullptr ? text : "", language);
  }
  return n == 0 ? text1() : text2();
}

const char* usr_http::load_text1(const char* id, uint8_t default_language,
                                 const char* default_text) {
  return load_text(0, id, default_language, default_text);
}

const char* usr_http::load_text2(const char* id, uint8_t default_language,
                                 const char* default_text) {
  return load_text(1, id, default_language, default_text);
}

// The first filled key wins: with an empty Salutation and a FullName, the FullName is given. False
// comes with "UNKNOWN" when Name is empty too, or with nothing written when there is no buffer.
// The language is that of the UFormLang setting, not one found from the text, and is set even when
// the name is unknown.
bool usr_http::display_name(char* text, size_t size, uint8_t* language) {
  if (text == nullptr || size == 0) return false;
  char code[4];
  GetString(kUserSection, kKeyUFormLang, code, sizeof code, "ru");
  if (language != nullptr) {
    uint8_t id = GetLangIDByName(code);
    *language = id != 0 ? id : 18;
  }
  for (const char* key : {"Salutation", "FullName", "Person", "Company"}) {
    char value[128];
    GetString(kUserSection, key, value, sizeof value, "");
    if (value[0] != '\0') {
      StrCheckCopy(text, value, size);
      return true;
    }
  }
  GetString(kUserSection, kKeyName, text, size, "");
  if (text[0] != '\0') return true;
  StrCheckCopy(text, "UNKNOWN", size);
  return false;
}
