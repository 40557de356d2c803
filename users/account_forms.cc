// UPDATEUDATA, TRYNEWREG and the registration mail.
#include "users/account_forms.h"

#include <cctype>
#include <string>

#include "engine/brz9_2007_module.h"
#include "storage/priv_ini_file_ex.h"
#include "text/log_file.h"
#include "users/all_users.h"
#include "users/brz9_2007_user.h"
#include "users/lg2_events.h"
#include "users/user_form_fields.h"
#include "users/user_ini.h"
#include "users/user_services.h"

namespace {

// The value of run_mode() in which update_user_data also checks the full address and the password
// fields. register_new_user does not look at it and checks them in every mode.
constexpr int32_t kInternetServer = 1;
// Size in bytes of the buffer ini_value reads into, terminating zero included.
constexpr size_t kIniValueSize = 512;

// The fields of the account form.
struct account_fields {
  // The form is read once, in the constructor, so the checks, the store and the login all work on
  // the same values.
  std::string company, person, titul, region, full_address, phone, fax, email, url, name, password, repeat;
  // A browser sends nothing for an unticked box, so any value but "on" means false, and store()
  // then writes OpenMyData as 0.
  bool open_data = false;

  explicit account_fields(brz9_2007_user* user)
      : company(form_field(user, "u_Company")),
        person(form_field(user, "u_Person")),
        titul(form_field(user, "u_Titul")),
        region(form_field(user, "u_Region")),
        full_address(form_field(user, "u_FullAddress")),
        phone(form_field(user, "u_Phone")),
        fax(form_field(user, "u_Fax")),
        email(form_field(user, "u_EMail")),
        url(form_field(user, "u_URL")),
        name(form_field(user, "u_UName")),
        password(form_field(user, "u_PWord")),
        repeat(form_field(user, "u_PWord_rpt")),
        open_data(form_field(user, "chk_acc_udata") == "on") {}

  // Writes the data keys (not Name and Password) into [USER] of the file.
  bool store(PrivIniFile_abs* ini) const {
    bool ok = true;
    const std::pair<const char*, const std::string*> keys[] = {
        {"Company", &company}, {"Person", &person}, {"Region", &region}, {"Titul", &titul},
        {"FullAddress", &full_address}, {"Phone", &phone}, {"Fax", &fax}, {"EMail", &email}, {"URL", &url}};
    // SetString stands before "&& ok" so that it runs for each key: after a failed Company the
    // other eight are still written, and the result stays false.
    for (const auto& [key, value] : keys) ok = ini->SetString(kUserSection, key, value->c_str()) && ok;
    return ini->SetLong(kUserSection, "OpenMyData", open_data ? 1 : 0) && ok;
  }
};

// Counts a failed check: its message queued.
class form_checks {
 public:
  // Only a reference to the context is kept, so the context must outlive this object.
  explicit form_checks(const user_command_context& context) : context_(context) {}
  // A failed check does not end the checking, so one answer can tell the user about several wrong
  // fields at once.
  void check(bool failed, const BuiltInText& text) {
    if (!failed) return;
    queue_user_message(context_.module, context_.user, text);
    ++errors_;
  }
  // With errors: "err_usr_primary" as the current error when there is none; gives whether the
  // form passed.
  bool passed() {
    if (errors_ == 0) return true;
    if (context_.module->current_error() == nullptr) set_user_error(context_.module, context_.user, kErrUsrPrimary);
    return false;
  }

 private:
  const user_command_context& context_;
  int errors_ = 0;
};

// "-1" counts as no choice without asking the module; any other value, the empty one included,
// must be a key that is_region_key accepts.
bool no_region(brz9_2007_module* module, const std::string& region) {
  return region == "-1" || !is_region_key(module, region);
}

std::string lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // Cyrillic bytes have where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string ini_value(PrivIniFile_abs* ini, const char* key, const char* default_value = "") {
  // Zero-filled, so the result is an empty string if GetString writes nothing. The return copies
  // the text out of this local buffer.
  char value[kIniValueSize] = {};
  ini->GetString(kUserSection, key, value, sizeof value, default_value);
  return value;
}

}  // namespace

bool update_user_data(const user_command_context& context) {
  brz9_2007_user* user = context.user;
  const account_fields fields(user);
  const bool internet = context.module->run_mode() == kInternetServer;
  // Either field alone counts as an attempt to change the password. With both empty the three
  // password checks pass and the stored password stays; with only the repeat filled,
  // kErrUsrNewPword and kErrUsrNoPWordConf are both queued.
  const bool password_given = !fields.password.empty() || !fields.repeat.empty();
  form_checks checks(context);
  checks.check(fields.company.empty() && fields.person.empty(), kErrUsrContPers);
  checks.check(internet && fields.full_address.empty(), kErrUsrFullAddress);
  checks.check(no_region(context.module, fields.region), kErrUsrRegion);
  checks.check(fields.phone.empty(), kErrUsrPhone);
  checks.check(fields.email.empty(), kErrUsrEMail);
  checks.check(internet && password_given && fields.password.empty(), kErrUsrNewPword);
  checks.check(internet && password_given && fields.repeat.empty(), kErrUsrPWordConf);
  checks.check(internet && fields.password != fields.repeat, kErrUsrNoPWordConf);
  if (!checks.passed()) return false;
  fields.store(user);
  // The checks have already shown that the password equals its repeat, so only one of them is used
  // from here on.
  if (internet && !fields.password.empty()) {
    const std::string stored = ini_value(user, kKeyPassword);
    // The typed password is lowered before it is compared with the stored one; set_password is
    // called only on kNo, so retyping the current password does not store it again.
    if (match_password(lower(fields.password).c_str(), stored.c_str()) == password_match::kNo) {
      user->set_password(fields.password.c_str());
    }
  }
  // The data reach the disc with the request that sent them: a refusal is told on its answer,
  // the form with what he typed in.
  return user->save_user_ini();
}

bool register_new_user(const user_command_context& context) {
  brz9_2007_user* user = context.user;
  const account_fields fields(user);
  form_checks checks(context);
  checks.check(fields.company.empty() && fields.person.empty(), kErrUsrContPers);
  checks.check(no_region(context.module, fields.region), kErrUsrRegion);
  checks.check(fields.full_address.empty(), kErrUsrFullAddress);
  checks.check(fields.phone.empty(), kErrUsrPhone);
  checks.check(fields.email.empty(), kErrUsrEMail);
  checks.check(fields.name.empty(), kErrUsrUName);
  checks.check(fields.password.empty(), kErrUsrNewPword);
  checks.check(fields.repeat.empty(), kErrUsrPWordConf);
  checks.check(fields.password != fields.repeat, kErrUsrNoPWordConf);
  if (!checks.passed()) return false;

  char error[256] = {};
  char folder[kUserPathSize] = {};
  // Starts as a failure: if register_user leaves it untouched, the branch below refuses the
  // registration.
  int32_t code = -1;
  {
    // The inner block destroys the table object before the new user's user.ini is opened and
    // before the login.
    database_all_users users(nullptr, user->module(), user, error, sizeof error);
    users.register_user(false, fields.name.c_str(), fields.password.c_str(), &code, folder, kStatusConfirm);
  }
  if (code != 0) {
    // Codes 2 to 5 have messages of their own; any other non-zero code, such as the initial -1,
    // gives kErrUsrPrimary. The detail in error goes to the log only.
    const BuiltInText* text = code == 2   ? &kErrUsrInvalidName
                              : code == 3 ? &kErrUsrInvalidLength
                              : code == 4 ? &kErrUsrInvalidChar
                              : code == 5 ? &kErrUsrAlreadyExist
                                          : &kErrUsrPrimary;
    queue_user_message(context.module, user, *text);
    Brz_WriteToLogFile(("registration refused, code " + std::to_string(code) + ": " + error).c_str());
    return false;
  }
  {
    // A separate ini object for the new user's file in the folder register_user filled in; the
    // form's data go there and not into the requesting user's own ini.
    PrivIniFile_Ex ini(user);
    const std::string path = std::string(folder) + "/" + kUserIniName;
    if (ini.Load(path.c_str()) == 1) {
      fields.store(&ini);
      // Must follow store(), because the mail takes its text from the ini and not from the form.
      // Its result is ignored, so a failed mail does not stop the registration.
      send_registration_mail(context, "std", fields.name.c_str(), &ini);
      if (ini.Save(0) != 1) Brz_WriteToLogFile(("the new user's data not saved: " + path).c_str());
      ini.Free();
    } else {
      // Only logged: the user is registered by now, so the event and the login below still follow.
      Brz_WriteToLogFile(("the new user's user.ini not opened: " + path).c_str());
    }
  }
  user->put_event(kEvRgNUser);
  user->put_value(kLgKeyName, fields.name.c_str());
  user->end_event();
  return user->login_and_report(fields.name.c_str(), fields.password.c_str());
}

bool send_registration_mail(const user_command_context& context, const char* kind, const char* name,
                            PrivIniFile_abs* ini) {
  Brz_WriteToLogFile(">>> send_registration_mail");
  brz9_2007_module* module = context.module;
  // Read once for three uses: the region's name in the body, the subject and the choice of the
  // office.
  const std::string region = ini_value(ini, kKeyRegion);
  std::string body = cp1251("Новый пользователь зарегистрирован на\r\n");
  body += module->home_url(true);
  body += cp1251("\r\nДата: ") + today_text();
  body += cp1251("\r\nКомпания: ") + ini_value(ini, "Company");
  body += cp1251("\r\nФ.И.О.: ") + ini_value(ini, "Person");
  body += cp1251("\r\nДолжность ") + ini_value(ini, "Titul");
  body += cp1251("\r\nСтрана/Регион: ") + region_russian_name(module, region);
  body += cp1251("\r\nПолный адрес: ") + ini_value(ini, "FullAddress");
  body += cp1251("\r\nТелефон: ") + ini_value(ini, "Phone");
  body += cp1251("\r\nФакс: ") + ini_value(ini, "Fax");
  body += cp1251("\r\nE-mail адрес: ") + ini_value(ini, "EMail");
  body += cp1251("\r\nWWW адрес: ") + ini_value(ini, "URL");
  // The null test is needed because building a std::string from a null pointer is undefined.
  body += cp1251("\r\nИмя пользователя: ") + std::string(name != nullptr ? name : "");
  const std::string subject = "ZEQ rg! (" + std::string(kind) + "/" + region + ")";
  const char* support = module->support_email();
  char office[kModuleBufferSize] = {};
  // Stays false when the region has no office, so the function then returns false even if the mail
  // to support goes out.
  bool sent = false;
  if (module->region_office(region.c_str(), office, nullptr)) {
    sent = context.mail->send_mail(nullptr, support, nullptr, office, "text/plain;", body.c_str(), subject.c_str(),
                                   nullptr);
  }
  // send_mail stands before "&& sent" so that support is written to even when the office mail
  // failed or was not sent.
  sent = context.mail->send_mail(nullptr, support, nullptr, support, "text/plain;", body.c_str(), subject.c_str(),
                                 nullptr) &&
         sent;
  Brz_WriteToLogFile("<<< send_registration_mail");
  return sent;
}
