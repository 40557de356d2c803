// The desktop program's user: its session block, local login name, portal origin, font
// settings, request texts, login with messages and statistics rights.
#include "users/brz9_2007_user.h"

#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "text/brz_date.h"
#include "lexicon/built_in_texts.h"
#include "lexicon/talk3.h"
#include "text/code_page_converter.h"
#include "text/lang_names.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/user_services.h"

// Gives the desktop user its settings, request texts, login and statistics rights. Request fields
// pass through convert_request_text, which picks the language and converts UTF-8 input, while
// settings are read and stored by section and key. login_and_report puts the request state aside
// in saved_state_ before the login and brings it back after a successful one. The rights methods
// share ownership, which checks the expiry date before it reads whose statistics may be seen. In
// the base class the two font methods only report that nothing is supported.
bool brz_User_abs::font_settings(char* /*face*/, char* /*size*/) { return false; }

bool brz_User_abs::set_font_size(const char* /*size*/) { return false; }

brz9_2007_user::brz9_2007_user(users_module_abs* module) : brz_User_abs(module) {
  // The cast selects the session_data_abs base among several bases; its size and data describe the
  // block.
  add_session_part(static_cast<session_data_abs*>(this));
}

// Closing here, while the object is still whole, lets virtual calls made during the close reach
// the overrides of this class, which a base destructor could not do.
brz9_2007_user::~brz9_2007_user() { close_session(); }

void brz9_2007_user::default_local_login(char* name, size_t name_size, char* password,
                                         size_t password_size) {
  uint32_t installation = module_ != nullptr ? module_->installation_number() : 0;
  char text[32];
  // Both numbers are padded to eight hex digits: installation 0x1A2B at tick 0x3C gives
  // "00001A2B@0000003C$$". Without a module the first part is eight zeros.
  std::snprintf(text, sizeof text, "%.8X@%.8X$$", installation, GetTickCount());
  StrCheckCopy(name, text, name_size);
  if (password_size == 0) return;
  password[0] = '\0';
  if (module_ == nullptr || !module_->user_setting(kSessionUserPasswordKey, password, password_size)) {
    StrCheckCopy(password, kSessionUserPasswordDefault, password_size);
  }
}

const char* brz9_2007_user::log_folder() {
  char folder[kUsersBufferSize] = {};
  if (module_ != nullptr) module_->log_folder(folder);
  // The text is rebuilt at each call and held by the member, so a pointer from an earlier call
  // must not be kept.
  log_folder_ = std::string(folder) + "/brz9_log";
  return log_folder_.c_str();
}

bool brz9_2007_user::after_login() {
  take_portal_origin();
  return true;
}

const char* brz9_2007_user::non_utf8_requests() {
  return non_utf8_ != 0 ? "windows-1251" : nullptr;
}

bool brz9_2007_user::font_settings(char* face, char* size) {
  StrCheckCopy(face, "Verdana,Arial", kUserFontTextSize);
  char choice[32];
  GetString(kSetupSection, "FontSize", choice, sizeof choice, "FMedium");
  // FMedium has no test of its own: it and any unknown stored choice keep this value.
  const char* pixels = "13px";
  if (std::strcmp(choice, "FSmall") == 0) pixels = "9px";
  if (std::strcmp(choice, "FLarge") == 0) pixels = "16px";
  if (std::strcmp(choice, "FHuge") == 0) pixels = "20px";
  StrCheckCopy(size, pixels, kUserFontTextSize);
  return true;
}

bool brz9_2007_user::set_font_size(const char* size) {
  return SetString(kSetupSection, "FontSize", size);
}

void brz9_2007_user::convert_request_text(char* buffer, size_t size, const char* value,
                                          uint8_t* language) {
  if (buffer == nullptr || size == 0) return;
  if (value == nullptr) value = "";
  const char* slang = request_fields()->Find("Slang");
  uint8_t id = slang != nullptr ? GetLangIDByName(slang) : 0;
  // Zero means no language was found, whether Slang is absent or its name is unknown.
  if (id == 0) id = data_language();
  if (language != nullptr) *language = id;
  // Pages are written in UTF-8 and so post it, unless the user's requests are not UTF-8.
  const char* page = request_fields()->Find("Cpage", non_utf8_requests() == nullptr ? "UTF8" : "");
  ConvertText_abs* converter = module_ != nullptr ? module_->text_converter() : nullptr;
  // Without a converter even UTF-8 input is copied byte for byte.
  if (page != nullptr && std::strcmp(page, "UTF8") == 0 && converter != nullptr) {
    converter->from_utf8(buffer, static_cast<int32_t>(size), value, id);
  } else {
    StrCheckCopy(buffer, value, size);
  }
}

void brz9_2007_user::request_text(char* buffer, size_t size, uint8_t* language, const char* field) {
  const char* value = request_fields()->Find(field);
  // An absent field goes on as an empty text, so the language is still reported for it.
  convert_request_text(buffer, size, value != nullptr ? value : "", language);
}

void brz9_2007_user::translate_text(char* destination, int32_t size, const char* text,
                                    uint8_t language) {
  if (destination == nullptr || size <= 0) return;
  if (text == nullptr) text = "";
  const uint8_t shell = shell_language();
  talk3* tables = talk_tables();
  if (language == 18 && shell != 18 && tables != nullptr && text[0] != '\0') {
    uint8_t found = shell;
    // found goes in as the wanted language and may come back changed. Only a hit in that same
    // language is accepted; otherwise the copy below replaces what is in destination with the
    // original text.
    if (tables->get_text_plain(text, &found, destination, size) == 1 && found == shell) return;
  }
  StrCheckCopy(destination, text, static_cast<size_t>(size));
}

void brz9_2007_user::take_portal_origin() {
  const char* xfrom = request_fields()->Find("XFrom");
  // A missing or empty XFrom leaves the stored origin as it was, and so does one without a number
  // in the setup.
  if (xfrom == nullptr || xfrom[0] == '\0' || module_ == nullptr) return;
  if (module_->setup_long("PORTALS", xfrom, 0) != 0) set_portal_origin(xfrom);
}

void brz9_2007_user::save_request_state() {
  StrCheckCopy(saved_state_.portal_origin, portal_origin(), sizeof saved_state_.portal_origin);
  // Held as a string of its own, so that changes to the session block during the login cannot
  // alter it. There is one slot: a second save overwrites the first.
  saved_state_.database_name = database_name();
  saved_state_.run_mode = run_mode();
  saved_state_.flag = processor_flag();
}

void brz9_2007_user::restore_request_state() {
  // Needs an earlier save_request_state; without one the initial values, such as run mode -1 and
  // an empty origin, would be written into the block.
  set_portal_origin(saved_state_.portal_origin);
  set_database_name(saved_state_.database_name.c_str());
  set_run_mode(saved_state_.run_mode);
  set_processor_flag(saved_state_.flag);
}

bool brz9_2007_user::login_and_report(const char* name, const char* password) {
  save_request_state();
  int32_t code = kUsrOk;
  if (login(name, password, false, &code, true)) {
    restore_request_state();
    apply_languages();
  } else if (module_ != nullptr) {
    // The general message comes first, then the detail for a wrong name or password. Other codes
    // give the general message alone.
    module_->add_error_message(18, BuiltInTextDefault(kUsrLoginFailed));
    if (code == kUsrNoSuchUser) {
      module_->add_error_message(18, BuiltInTextDefault(kUsrLoginWrongName));
      module_->add_error_message(18, BuiltInTextDefault(kUsrLoginRepeat));
    } else if (code == kUsrWrongPassword) {
      module_->add_error_message(18, BuiltInTextDefault(kUsrLoginWrongPassword));
      module_->add_error_message(18, BuiltInTextDefault(kUsrLoginAskSupport));
    }
  }
  return code == kUsrOk;
}

bool brz9_2007_user::ownership(char* base, size_t size, int32_t* id) {
  char before_text[16];
  GetString(kUserSection, "own_before", before_text, sizeof before_text, "01-01-2001");
  BRZDate before(static_cast<const char*>(nullptr));
  // A date that cannot be read refuses the right. On each refusal base and id are left unset, so
  // callers must test the result before using them.
  if (before.Set(before_text) != 1 || before.IsNull() != 0) return false;
  BRZDate today(static_cast<const char*>(nullptr));
  today.Today();
  // The last day still counts: with own_before 31-12-2030 the right holds on that day and ends on
  // 01-01-2031. The default date in 2001 means no right unless one is set.
  if (today > before) return false;
  GetString(kUserSection, "own_Base", base, size, "");
  *id = GetLong(kUserSection, "own_ID", -1);
  return true;
}

bool brz9_2007_user::owns_company(const char* base_code, int32_t company) {
  char base[32];
  int32_t id = -1;
  if (!ownership(base, sizeof base, &id)) return false;
  if (std::strcmp(base, "ALL") == 0 && id == -2) return true;
  // Both parts must match: own_Base "B1" with own_ID 25 covers company 25 of base B1 and not
  // company 25 of another base.
  return base_code != nullptr && std::strcmp(base, base_code) == 0 && id == company;
}

bool brz9_2007_user::owns_all_companies() {
  char base[32];
  int32_t id = -1;
  return ownership(base, sizeof base, &id) && std::strcmp(base, "ALL") == 0 && id == -2;
}

bool brz9_2007_user::has_contact_data() {
  char value[256];
  GetString(kUserSection, "Region", value, sizeof value, "");
  // "--:--" is also what default_region returns, so a region left at its default counts as not
  // given.
  if (value[0] == '\0' || std::strcmp(value, "--:--") == 0) return false;
  for (const char* key : {"Company", "FullAddress", "Person", "Titul", "Phone", "Fax", "EMail", "URL"}) {
    GetString(kUserSection, key, value, sizeof value, "");
    if (value[0] != '\0') return true;
  }
  Brz_WriteToLogFile(">>> user_OK() ... false 3");
  return false;
}
