// The user's message to a company.
#include "online/company_mail.h"

#include "engine/brz9_2007_module.h"
#include "online/module_send_mail.h"
#include "online/remote_call.h"
#include "text/log_file.h"
#include "users/lg2_events.h"
#include "users/lg2_stat.h"
#include "users/user_form_fields.h"
#include "users/user_ini.h"
#include "users/user_requests.h"

namespace {

// Composes a message to a company from the user's profile values, the user's text and a footer,
// and sends it to the first address in the company's record. send_mail_to_company looks up the
// record, refuses an empty text, builds the body, opens a log event and then picks the route by
// run mode. The event is closed with the outcome after the sending, so no step in between may
// return early.
std::string profile(PrivIniFile_abs* ini, const char* key, const char* default_value = "") {
  char value[512] = {};
  ini->GetString(kUserSection, key, value, sizeof value, default_value);
  return value;
}

// When c is absent, find gives npos and substr keeps the whole text.
std::string cut_at(const std::string& text, char c) { return text.substr(0, text.find(c)); }

}  // namespace

// The result is the part before whichever separator comes first: "one,two;three" becomes "one,two"
// and then "one".
std::string first_mail_address(const std::string& text) { return cut_at(cut_at(cut_at(text, ';'), ','), '^'); }

bool send_mail_to_company(company_mail_site_abs* site, int32_t company, const char* text, const char* /*requested*/,
                          char* error_text) {
  brz9_2007_module* module = site->mail_module();
  std::string record_email, base;
  int32_t id = -1;
  // An unknown company does not end the call here: the attempt is still logged, and found blocks
  // the sending further down.
  const bool found = site->company_record(company, &record_email, &base, &id);
  const std::string recipient = first_mail_address(record_email);
  // This return comes before the log event is opened, so an empty text leaves no event behind.
  if (text == nullptr || text[0] == '\0') {
    Brz_WriteToLogFile(cp1251("Введите текст сообщения"));
    return false;
  }
  PrivIniFile_abs* user = site->user_profile();
  const std::string dashes48(48, '-');
  const std::string dashes47(47, '-');
  std::string body = cp1251("Отправитель сообщения:\r\n") + dashes48 + "\r\n";
  body += cp1251("Компания: ") + profile(user, "Company");
  body += cp1251("\r\nФ.И.О.: ") + profile(user, "Person");
  body += cp1251("\r\nСтрана/Регион: ") + region_russian_name(module, profile(user, kKeyRegion, "XX:XX"));
  body += cp1251("\r\nПолный адрес: ") + profile(user, "FullAddress");
  body += cp1251("\r\nТелефон: ") + profile(user, "Phone");
  body += cp1251("\r\nФакс: ") + profile(user, "Fax");
  body += cp1251("\r\nE-mail адрес: ") + profile(user, "EMail");
  body += "\r\n\r\n" + std::string(cp1251("Текст сообщения:")) + "\r\n" + dashes48 + "\r\n\r\n";
  body += text;
  body += "\r\n\r\n" + dashes47 + "\r\n";
  body += cp1251("\r\nДля поиска Вашей компании и отправки данного сообщения");
  body += cp1251("\r\nбыла использована база данных 'ZEQ Register' - ");
  body += cp1251("\r\nпроизводители товаров и услуг");
  body += "\r\n" + service_site(module) + "\r\n\r\n" + dashes47;
  // The cut takes bytes from the end, so an overlong message loses the footer first and then the
  // tail of the user's text.
  if (body.size() > kCompanyMailBodyMax) body.resize(kCompanyMailBodyMax);

  lg2_stat* log = site->day_log();
  if (log != nullptr) {
    log->put_event(kEvEm);
    log->put_value(kLgKeySrcBase, base.c_str());
    log->put_long(kLgKeyId, id);
    log->put_value(kLgKeyAddres, recipient.c_str());
  }
  const std::string sender = first_mail_address(profile(user, "EMail"));
  bool failed = !found || recipient.empty();
  if (sender.empty()) {
    module->add_error_message(kRussianLanguage, cp1251("Заполните поле EMail в вашем профиле!"));
    failed = true;
  }
  const int32_t mode = module->run_mode();
  // In a run mode other than 1 to 3, 5 and 6 no route is taken: sent stays false and the event
  // ends with "Err".
  bool sent = false;
  if (mode >= 1 && mode <= 3) {
    if (!failed) {
      sent = module_send_mail(module, nullptr, sender.c_str(), nullptr, recipient.c_str(), "text/plain;", body.c_str(),
                              ("mail via " + service_site(module)).c_str(), error_text);
      if (!sent) Brz_WriteToLogFile("Email not sended!");
    }
  } else if ((mode == 5 || mode == 6) && found && !recipient.empty()) {
    std::string report;
    brz9_2007_online service(&report, module->setup_ini());
    sent = service.email_e2007(recipient.c_str(), sender.c_str(), kRussianLanguage, body.c_str(), 2,
                               "zeq cd-rom e-mail...");
  }
  if (log != nullptr) {
    log->put_value(kLgKeyStatus, sent ? "OK" : "Err");
    log->end_event();
  }
  return sent;
}
