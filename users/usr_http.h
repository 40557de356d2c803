// usr_http: the user of the requests (usr_DATABASE gives its user-database control,
// usr_TALK_access its localised texts): the request decoder refilled for every request, the
// start-up login from the request, the user's languages and the access flags. Prim_User is the
// short-lived user of a primary session taken over during a login.
#ifndef BRZ_USERS_USR_HTTP_H_
#define BRZ_USERS_USR_HTTP_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/decod_input.h"
#include "engine/usr_data_parcer.h"
#include "storage/key_value_store.h"
#include "users/usr_base.h"
#include "users/usr_talk_access.h"

class talk3;
class users_module_abs;

// Keys of the languages in [USER].
inline constexpr char kKeyShellLanguage[] = "ShellLanguage";
inline constexpr char kKeyDataLanguage[] = "DataLanguage";
inline constexpr char kKeyTransLanguage[] = "TransLanguage";
inline constexpr char kKeyUFormLang[] = "UFormLang";

class usr_DATABASE {
 public:
  // REQUIRES: module outlives the object.
  explicit usr_DATABASE(users_module_abs* module) : module_(module) {}
  virtual ~usr_DATABASE() = default;

  // The control "users" over <users mount point>/users, made on first use.
  udb_control_easy* users_control();

 protected:
  users_module_abs* module_;

 private:
  std::unique_ptr<udb_control_easy> control_;
};

class usr_http : public usr_base,
                 public usr_DATABASE,
                 public usr_TALK_access,
                 public request_fields_owner {
 public:
  explicit usr_http(users_module_abs* module);
  ~usr_http() override;

  // The module's mount_pt_users and mount_pt_day_temp.
  const char* users_root() override;
  const char* day_temp_root() override;
  udb_control_abs* store_control() override { return users_control(); }
  // The module's fatal-error report of "Error: <code>\r\n<text>".
  void report_error(int32_t code, const char* text) override;
  void temp_user_password(char* buffer, size_t size) override;
  void local_user_password(char* buffer, size_t size) override;
  bool accept_address(const char* address) override { return accept_remote_address(address); }

  // False for exactly the address excluded from the day log (none by default).
  virtual bool accept_remote_address(const char* address);
  virtual uint8_t special_flag() { return 0; }
  // Called at the end of apply_languages; its answer is apply_languages' answer.
  virtual bool after_login() = 0;
  virtual uint8_t default_shell_language() { return 2; }
  virtual uint8_t default_data_language() { return 2; }
  virtual uint8_t default_trans_language() { return 2; }
  // Cache the language and write its two-letter code into [USER].
  virtual void set_shell_language(uint8_t language);
  virtual void set_data_language(uint8_t language);
  virtual void set_trans_language(uint8_t language);
  // The page charset text, or null for UTF-8.
  virtual const char* non_utf8_requests() = 0;
  int32_t talk_text(const char* id, uint8_t* language, char* buffer, int32_t size,
                    uint8_t default_language, const char* default_text) override;
  const char* load_text1(const char* id, uint8_t default_language,
                         const char* default_text) override;
  const char* load_text2(const char* id, uint8_t default_language,
                         const char* default_text) override;
  // The user's name for display: [USER] Salutation, else FullName, Person, Company (128 bytes
  // each), else Name (default "UNKNOWN"); *language is UFormLang's (default "ru"). True when a
  // key held one.
  virtual bool display_name(char* text, size_t size, uint8_t* language);
  virtual uint8_t extra_flag() { return 0; }
  // Whether the request is taken at all (always).
  virtual bool accept_request() { return true; }

  // The start-up login: the request read (the text, or the CGI environment when null); SSr
  // resumes its session (failing that: the local user with local set, else a new temporary
  // user); without SSr the local user (local), a login by UName and PWord ("supervisor" chooses
  // the administrators) or a new temporary user. False only when no user could be made.
  bool login_from_request(const char* request_text, int32_t admin, int32_t* code, bool local);
  // After a login: the access flags set from the level (guest below 1000, administrator at 10000,
  // supervisor with [ACCESS] Supervisor as well), the missing language keys filled in, the request
  // fields _l1, _l2 and _l3 applied; gives after_login().
  bool apply_languages();

  // The interface, data and transliteration language ids (a name that is no language gives 2).
  uint8_t shell_language();
  uint8_t data_language();
  uint8_t trans_language();

  DecodInput* request_fields() override { return &input_; }
  users_module_abs* module() const { return module_; }
  // The module's talk tables; null without them.
  talk3* talk_tables();

  bool logged_in_by_name() const { return by_name_ != 0; }
  bool is_admin() const { return admin_ != 0; }
  bool is_supervisor() const { return supervisor_ != 0; }
  bool is_guest() const { return guest_ != 0; }

 private:
  uint8_t language_of(const char* key, uint8_t* cache);
  void set_language(const char* key, uint8_t language, uint8_t* cache);
  const char* load_text(int n, const char* id, uint8_t default_language, const char* default_text);
  // Fills buffer with a users setting or its default.
  void setting(const char* key, const char* default_value, char* buffer, size_t size);

  uint8_t shell_language_ = 0;
  uint8_t data_language_ = 0;
  uint8_t trans_language_ = 0;
  DecodInput input_;
  uint8_t by_name_ = 0;
  uint8_t admin_ = 0;
  uint8_t supervisor_ = 0;
  uint8_t guest_ = 1;
};

// The user of a primary session during a login.
class Prim_User : public usr_http {
 public:
  explicit Prim_User(users_module_abs* module) : usr_http(module) {}
  ~Prim_User() override { close_session(); }
  bool after_login() override { return true; }
  const char* non_utf8_requests() override { return nullptr; }
};

#endif  // BRZ_USERS_USR_HTTP_H_
