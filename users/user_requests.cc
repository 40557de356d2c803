// user_RQST and the printable short questionnaire.
#include "users/user_requests.h"

#include <string>

#include "engine/brz9_2007_module.h"
#include "text/log_file.h"
#include "users/brz9_2007_user.h"
#include "users/user_company_info.h"
#include "users/user_form_fields.h"
#include "users/user_ini.h"
#include "users/user_services.h"

namespace {

constexpr size_t kLongField = 16000;

std::string underscores(size_t n) { return std::string(n, '_'); }
// The underscores leave a blank to be filled in by hand on the printed form.
std::string or_fill(const std::string& value, size_t n) { return value.empty() ? underscores(n) : value; }
// A phone value followed by 21 underscores, or 40 underscores alone.
std::string phone_fill(const std::string& value) { return value.empty() ? underscores(40) : value + underscores(21); }

// A key that starts with "-" is refused even if is_region_key would accept it.
bool bad_region(brz9_2007_module* module, const std::string& region) {
  return region.empty() || region[0] == '-' || !is_region_key(module, region);
}

// The fields are read once, so the checks, the stored company data and the mailed text all work on
// the same values.
struct questionnaire_fields {
  std::string name, region, address, phone, fax, email, www, business, person, title;
  explicit questionnaire_fields(brz9_2007_user* user)
      : name(form_field(user, "cmp_name")),
        region(form_field(user, "cmp_region")),
        address(form_field(user, "cmp_adr_local")),
        phone(form_field(user, "cmp_phone")),
        fax(form_field(user, "cmp_fax")),
        email(form_field(user, "cmp_email")),
        www(form_field(user, "cmp_www")),
        business(form_field(user, "cmp_nat_of_bus", kLongField)),
        person(form_field(user, "per_name")),
        title(form_field(user, "per_titul")) {}
};

// The Russian labels are converted by cp1251(), while the form values are joined on as they are,
// so they have to be in that code page already. Fields the web form does not ask for, such as the
// founding year, are printed as blanks.
std::string printable_questionnaire(brz9_2007_module* module, const questionnaire_fields& f) {
  std::string t = cp1251("Анкета компании (заполнена на сайте");
  t += " " + service_site(module) + ")\r\n";
  t += cp1251("\r\n\r\nДата заполнения анкеты:      ") + today_text() + "\r\n\r\n";
  t += cp1251("\r\nНомер в БД: _______________ Дата актуализации в БД: _______________\r\n\r\n");
  t += cp1251("Компания:   ") + or_fill(f.name, 40) + "\r\n";
  // The default region is printed as a blank of 40 underscores instead of a region name.
  t += cp1251("Страна/Регион:  ") +
       (f.region == "XX:XX" ? underscores(40) : region_russian_name(module, f.region)) + "\r\n\r\n";
  t += cp1251("Адрес офиса с индексом:  ") + or_fill(f.address, 52) + "\r\n\r\n";
  t += cp1251("Адрес для писем с индексом:  ") + underscores(52) + "\r\n\r\n";
  t += cp1251("тел.:  ") + phone_fill(f.phone) + "\r\n\r\n";
  t += cp1251("факс:   ") + phone_fill(f.fax) + "\r\n\r\n";
  t += "EMail:  " + or_fill(f.email, 40) + "\r\n\r\n";
  t += cp1251("WWW-адрес:  ") + or_fill(f.www, 40) + "\r\n\r\n";
  t += cp1251("ПЕРВЫЙ РУКОВОДИТЕЛЬ   \r\n") + underscores(40) + "\r\n\r\n";
  t += cp1251("тел.:  ") + underscores(40) + "\r\n\r\n";
  t += "EMail:  " + underscores(40) + "\r\n\r\n";
  t += cp1251("КОНТАКТНАЯ ПЕРСОНА:   \r\n");
  if (!f.title.empty()) t += f.title + "  ";
  t += or_fill(f.person, 40) + "\r\n\r\n";
  // The form has one phone and one e-mail field, so the company's values are repeated for the
  // contact person.
  t += cp1251("тел.:  ") + phone_fill(f.phone) + "\r\n\r\n";
  t += "EMail:  " + or_fill(f.email, 40) + "\r\n\r\n";
  t += cp1251("Год основания:  ") + underscores(23) + "\r\n\r\n";
  t += cp1251("Численность:  ") + underscores(23) + "\r\n\r\n";
  t += cp1251("ОПИСАНИЕ ДЕЯТЕЛЬНОСТИ:    ") + f.business + "\r\n\r\n\r\n";
  t += cp1251("Представитель Дравент: _________ Подпись: __________ Дата: __________");
  return t;
}

// The four contact lines of an enquiry.
std::string contact_lines(brz9_2007_module* module, const std::string& name, const std::string& phone,
                          const std::string& email, const std::string& region) {
  return cp1251("Ф.И.О.: ") + name + "\r\n" + cp1251("Телефон: ") + phone + "\r\n" + "E-Mail: " + email + "\r\n" +
         cp1251("Регион: ") + region_russian_name(module, region) + "\r\n";
}

}  // namespace

std::string service_site(brz9_2007_module* module) {
  char site[kModuleBufferSize] = {};
  module->read_setting("DEFAULTS", kServiceSiteKey, site, sizeof site, kServiceSiteDefault);
  // The value is put in the middle of a line of the questionnaire, so it is reduced to one line.
  return one_line(site);
}

// Handles one enquiry form: stores the contact fields in the user's settings, checks what the kind
// requires, builds the subject and body, and mails them. The fields are stored before the checks,
// so a refused form still keeps what the visitor typed.
void user_RQST(const user_command_context& context, const char* kind_text, bool* error) {
  Brz_WriteToLogFile(">>> brz9_2007::user_RQST");
  brz9_2007_module* module = context.module;
  brz9_2007_user* user = context.user;
  *error = false;
  const std::string kind = kind_text != nullptr ? kind_text : "";
  const std::string name = form_field(user, "cont_Name");
  const std::string region = form_field(user, "cont_Region");
  const std::string phone = form_field(user, "cont_Phone");
  const std::string email = form_field(user, "cont_Email");
  const std::pair<const char*, const char*> stored[] = {
      {"cont_Company", "Company"}, {"cont_Name", "Person"}, {"cont_Titul", "Titul"},
      {"cont_FullAddress", "FullAddress"}, {"cont_Phone", "Phone"}, {"cont_Fax", "Fax"},
      {"cont_Email", "EMail"}, {"cont_URL", "URL"}};
  // The pages' contact block names the company and the position cont_Cmp and cont_Pos.
  const std::pair<const char*, const char*> page_names[] = {{"cont_Cmp", "Company"}, {"cont_Pos", "Titul"}};
  // These fields go first so that the ones below win: with cont_Cmp "A" and cont_Company "B",
  // Company ends as "B". An empty field never erases a stored value.
  for (const auto& [field, key] : page_names) {
    const std::string value = form_field(user, field);
    if (!value.empty()) user->SetString(kUserSection, key, value.c_str());
  }
  for (const auto& [field, key] : stored) {
    const std::string value = form_field(user, field);
    if (!value.empty()) user->SetString(kUserSection, key, value.c_str());
  }
  if (is_region_key(module, region)) user->SetString(kUserSection, kKeyRegion, region.c_str());

  // The error flag is only ever set here, never cleared, and checking goes on after a failure. The
  // visitor thus gets a message for each missing field at once.
  auto check = [&](bool failed, const BuiltInText& text) {
    if (!failed) return;
    queue_user_message(module, user, text);
    *error = true;
  };
  auto contact_checks = [&] {
    check(name.empty(), kErrRqstContPers);
    check(phone.empty(), kErrUsrPhone);
    check(email.empty(), kErrUsrEMail);
    check(bad_region(module, region), kErrUsrRegion);
  };

  // This region picks the office that gets the mail. It is the contact's region except for
  // pub_ank, which puts the company's region here.
  std::string subject, body, mail_region = region;
  if (kind == "pub_use" || kind == "props_conc" || kind == "props_ru" || kind == "props_zeq" ||
      kind == "props_subscr") {
    contact_checks();
    subject = "UR - " + kind + " (" + region + ")";
    // The three kinds props_conc, props_ru and props_zeq share the last text; the subject still
    // tells them apart, as in "UR - props_ru (XX:XX)".
    body = kind == "pub_use"        ? cp1251("Я хочу более подробно узнать о возможностях размещения информации.\r\n\r\n")
           : kind == "props_subscr" ? cp1251("Я хочу более подробно узнать о подписке.\r\n\r\n")
                                    : cp1251("Я хочу более подробно узнать об изданиях на CD-ROM.\r\n\r\n");
    body += contact_lines(module, name, phone, email, region);
  } else if (kind == "props_consult") {
    const std::string note = form_field(user, "Note", kLongField);
    check(note.empty(), kErrNoteConsult);
    contact_checks();
    subject = "UR - consult (" + region + ")";
    body = contact_lines(module, name, phone, email, region) + "\r\n" +
           cp1251("критерии подбора компаний: \r\n") + note + "\r\n";
  } else if (kind == "pub_ank") {
    const questionnaire_fields f(user);
    mail_region = f.region;
    check(f.name.empty(), kErrAnkCompName);
    check(bad_region(module, f.region), kErrAnkRegion);
    check(f.address.empty(), kErrAnkAddr);
    check(f.phone.empty(), kErrAnkPhone);
    check(f.business.empty(), kErrAnkNoB);
    check(f.person.empty(), kErrAnkContPers);
    user_company_values values;
    values.name = f.name;
    // An unknown region is replaced before storing, so the company data never receives a key that
    // is_region_key rejects. The values are stored even when a check above has failed.
    values.region = is_region_key(module, f.region) ? f.region : kNoCompanyRegion;
    values.full_address = f.address;
    values.phone = f.phone;
    values.fax = f.fax;
    values.email = f.email;
    values.url = f.www;
    values.nature_of_business = f.business;
    values.contact_person = f.person;
    values.contact_title = f.title;
    user_company_info(user).set_all(kRussianLanguage, values);
    subject = "ZEQ FORM (" + f.region + ")";
    body = printable_questionnaire(module, f);
  } else {
    // No message is queued for an unknown kind; the caller learns of it from the error flag alone.
    Brz_WriteToLogFile(("user_RQST: unknown kind " + kind).c_str());
    *error = true;
  }

  if (!*error) {
    char office[kModuleBufferSize] = {};
    const char* support = module->support_email();
    // Without an office for the region the first mail is not tried, and either failure sets the
    // error flag.
    if (!module->region_office(mail_region.c_str(), office, nullptr) ||
        !context.mail->send_mail(nullptr, support, nullptr, office, "text/plain;", body.c_str(), subject.c_str(),
                                 nullptr)) {
      *error = true;
    }
    // This line is added after the office's mail was sent, so it appears only in the copy for
    // support. That copy goes out even if the first mail failed, and its own result does not
    // change the error flag.
    body += "\r\n\r\n" + std::string(cp1251("Отправдлено: ")) + office + "\r\n";
    context.mail->send_mail(nullptr, support, nullptr, support, "text/plain;", body.c_str(), subject.c_str(),
                            nullptr);
  }
  Brz_WriteToLogFile("<<< brz9_2007::user_RQST");
}
