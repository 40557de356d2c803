// The users of this program: brz_User_abs with the program's defaults (Russian languages, font
// settings), and brz9_2007_user, the desktop program's user, whose session block (the second
// part of session.bin) holds the request processor's state.
#ifndef BRZ_USERS_BRZ9_2007_USER_H_
#define BRZ_USERS_BRZ9_2007_USER_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "lexicon/built_in_texts.h"
#include "users/session_block.h"
#include "users/session_data.h"
#include "users/usr_http.h"

// The messages of a failed login (language 18).
inline constexpr BuiltInText kUsrLoginFailed{"usr_login_failed", "ошибка регистрации!"};
inline constexpr BuiltInText kUsrLoginWrongName{"usr_login_wrong_name",
                                                "неверно введено имя пользователя"};
inline constexpr BuiltInText kUsrLoginRepeat{"usr_login_repeat", "повторите ввод"};
inline constexpr BuiltInText kUsrLoginWrongPassword{
    "usr_login_wrong_password",
    "неверно введен пароль или его действие прекращено администратором"};
inline constexpr BuiltInText kUsrLoginAskSupport{"usr_login_ask_support",
                                                 "обратитесь за поддержкой к администратору"};

// Bytes of the font face and size buffers.
inline constexpr size_t kUserFontTextSize = 256;

class brz_User_abs : public usr_http {
 public:
  explicit brz_User_abs(users_module_abs* module) : usr_http(module) {}

  uint8_t special_flag() override { return flag_; }
  uint8_t default_shell_language() override { return 18; }
  uint8_t default_data_language() override { return 18; }
  uint8_t default_trans_language() override { return 18; }
  // Copy the face and size into the buffers (kUserFontTextSize bytes each); 0 here.
  virtual bool font_settings(char* face, char* size);
  // Stores the user's font size choice; 0 here.
  virtual bool set_font_size(const char* size);

 protected:
  uint8_t flag_ = 0;
};

class brz9_2007_user : public brz9x_user_session_data_mng,
                       public session_data_abs,
                       public brz_User_abs {
 public:
  // Registers the session block as the second session part.
  explicit brz9_2007_user(users_module_abs* module);
  ~brz9_2007_user() override;

  // The session part: the 10,669-byte block.
  int32_t size() override { return session_size(); }
  uint8_t* data(int32_t /*flag*/) override { return block(); }

  // "%.8X@%.8X$$" of the installation number and the tick count, with the per-session-user
  // password setting (default "wyv").
  void default_local_login(char* name, size_t name_size, char* password,
                           size_t password_size) override;
  const char* default_region() override { return "--:--"; }
  // The module's log folder and "/brz9_log".
  const char* log_folder() override;
  bool accept_remote_address(const char* /*address*/) override { return true; }
  // Takes the portal origin; true.
  bool after_login() override;
  const char* non_utf8_requests() override;
  // "Verdana,Arial" and [setup] FontSize: FSmall 9px, FMedium 13px (default), FLarge 16px,
  // FHuge 20px, anything else 13px; true.
  bool font_settings(char* face, char* size) override;
  // [setup] FontSize := size; true when stored.
  bool set_font_size(const char* size) override;

  // A request field (empty when absent) converted into buffer by convert_request_text.
  void request_text(char* buffer, size_t size, uint8_t* language, const char* field);
  // Cpage "UTF8" (the default unless the requests are not UTF-8): the value converted from UTF-8
  // into the language's code page, else copied; the language from Slang, else the data language.
  void convert_request_text(char* buffer, size_t size, const char* value, uint8_t* language);
  // Logs a registered user in (the session files copied, the request state kept) and applies
  // the languages; queues the error messages when it fails. True on code 0.
  bool login_and_report(const char* name, const char* password);
  // The right to see a company's statistics: own_before (default 01-01-2001) not before today,
  // and own_Base "ALL" with own_ID -2, or the base code and the company number.
  bool owns_company(const char* base_code, int32_t company);
  bool owns_all_companies();

  // Copies a text written in `language` into destination (size bytes); a Russian text is given in
  // the user's interface language when the talk tables hold it under the text itself, else as it is.
  void translate_text(char* destination, int32_t size, const char* text, uint8_t language);
  // The code of the database the user has opened ("" when none), kept in the session block.
  const char* current_database() { return database_name(); }
  void set_current_database(const char* code) { set_database_name(code); }
  // True when the current user is not registered (a guest): pages then offer the registration.
  bool not_registered() const { return is_guest(); }
  // Whether the user has given contact data: a [USER] Region other than "" and "--:--", and any
  // of Company, FullAddress, Person, Titul, Phone, Fax, EMail, URL non-empty.
  bool has_contact_data();

  brz9x_user_session_data_mng* session_block() { return this; }
  // XFrom into the portal origin when the setup file's [PORTALS] gives it a non-zero number.
  void take_portal_origin();
  void set_portal_origin(const char* text) { brz9x_user_session_data_mng::set_portal_origin(text); }
  // Copy the portal origin, the database name, the run mode and the flag byte aside and back.
  void save_request_state();
  void restore_request_state();

 private:
  // own_before not before today; own_Base and own_ID read.
  bool ownership(char* base, size_t size, int32_t* id);

  uint8_t non_utf8_ = 0;
  std::string log_folder_;
  struct request_state {
    char portal_origin[kPortalOriginSize] = {};
    std::string database_name;
    int32_t run_mode = -1;
    uint8_t flag = 0;
  } saved_state_;
};

#endif  // BRZ_USERS_BRZ9_2007_USER_H_
