// The user's own company.
#include "users/user_company_info.h"

#include <vector>

#include "storage/priv_ini_file_abs.h"
#include "text/lang_names.h"
#include "users/user_ini.h"

namespace {

// Reads and writes the company values through a settings object that the caller owns. The readers
// go through value, most of them by way of with_fallback, which turns to the user's own section
// when the company text is empty. Nothing is cached here, so each call asks the settings again.
// set_all changes only the company section and leaves saving the settings to the caller.
constexpr size_t kShort = 256;
constexpr size_t kLong = 8192;
constexpr size_t kRegionSize = 16;

}  // namespace

std::string user_company_info::value(const char* section, const char* key, size_t size, const char* default_value) {
  // Size counts the terminator and must be at least 1. The zero fill makes the result an empty
  // text if nothing is written.
  std::vector<char> buffer(size, '\0');
  ini_->GetString(section, key, buffer.data(), size, default_value);
  return buffer.data();
}

uint8_t user_company_info::text_language(bool with_user_fallback) {
  std::string code = value(kCompanySection, "Language", 8);
  // The "ru" default applies only on this path; without the fallback an empty code goes to the
  // lookup as it is.
  if (code.empty() && with_user_fallback) code = value(kUserSection, "UFormLang", 8, "ru");
  return GetLangIDByName(code.c_str());
}

std::string user_company_info::with_fallback(const char* key, const char* user_key, size_t size, uint8_t* language) {
  if (language != nullptr) *language = text_language(true);
  std::string text = value(kCompanySection, key, size);
  // The user's text is read with the short size even when the company's may be long: 256 bytes
  // against 8192 for the contact person. The language set above does not depend on which section
  // the text came from.
  if (text.empty() && user_key != nullptr) text = value(kUserSection, user_key, kShort);
  return text;
}

std::string user_company_info::company_name(uint8_t* language) { return with_fallback("Name", "Company", kShort, language); }
std::string user_company_info::full_address(uint8_t* language) {
  return with_fallback("FullAddress", "FullAddress", kShort, language);
}
std::string user_company_info::phone(uint8_t* language) { return with_fallback("Phone", "Phone", kShort, language); }
std::string user_company_info::fax(uint8_t* language) { return with_fallback("Fax", "Fax", kShort, language); }
std::string user_company_info::nature_of_business(uint8_t* language) {
  if (language != nullptr) *language = text_language(false);
  return value(kCompanySection, "NatOfBusiness", kLong);
}
std::string user_company_info::contact_person(uint8_t* language) {
  return with_fallback("ContPrson", "Person", kLong, language);
}
std::string user_company_info::contact_title(uint8_t* language) {
  return with_fallback("ContPrsonTtl", "Titul", kLong, language);
}
std::string user_company_info::region() {
  const std::string text = value(kCompanySection, "Region", kRegionSize, kNoCompanyRegion);
  // A missing key reads as the marker through the default, so it takes the same path as a stored
  // "--:--".
  return text == kNoCompanyRegion ? value(kUserSection, "Region", kShort) : text;
}
std::string user_company_info::email() { return with_fallback("EMail", "EMail", kShort, nullptr); }
std::string user_company_info::url() { return with_fallback("URL", "URL", kShort, nullptr); }

bool user_company_info::set_all(uint8_t language, const user_company_values& values) {
  char code[8] = {};
  GetLangShortName(language, code);
  // Holds pointers to the caller's strings, not copies; they are needed only during this call.
  const std::pair<const char*, const std::string*> keys[] = {
      {"Name", &values.name}, {"Region", &values.region}, {"FullAddress", &values.full_address},
      {"Phone", &values.phone}, {"Fax", &values.fax}, {"EMail", &values.email}, {"URL", &values.url},
      {"NatOfBusiness", &values.nature_of_business}, {"ContPrson", &values.contact_person},
      {"ContPrsonTtl", &values.contact_title}};
  bool ok = ini_->SetString(kCompanySection, "Language", code);
  // SetString stands before "&& ok", so one failed write does not keep the remaining values from
  // being written, and ok stays false once it has failed.
  for (const auto& [key, text] : keys) ok = ini_->SetString(kCompanySection, key, text->c_str()) && ok;
  return ok;
}
