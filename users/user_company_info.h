// user_company_info: the user's own company in [COMPANY] of user.ini, each value falling back to
// the user's own [USER] key when it is empty (the region when it is "--:--").
#ifndef BRZ_USERS_USER_COMPANY_INFO_H_
#define BRZ_USERS_USER_COMPANY_INFO_H_

#include <cstdint>
#include <string>

class PrivIniFile_abs;

inline constexpr char kCompanySection[] = "COMPANY";
inline constexpr char kNoCompanyRegion[] = "--:--";

// The values the setters write into [COMPANY].
struct user_company_values {
  std::string name, region, full_address, phone, fax, email, url, nature_of_business, contact_person,
      contact_title;
};

class user_company_info {
 public:
  // REQUIRES: ini outlives the accessors.
  explicit user_company_info(PrivIniFile_abs* ini) : ini_(ini) {}

  // Name (fallback Company), FullAddress, Phone, Fax, ContPrson (Person), ContPrsonTtl (Titul),
  // NatOfBusiness (no fallback); *language (may be null) is the text's language: [COMPANY]
  // Language, else [USER] UFormLang (default "ru"); NatOfBusiness only [COMPANY] Language.
  std::string company_name(uint8_t* language = nullptr);
  std::string full_address(uint8_t* language = nullptr);
  std::string phone(uint8_t* language = nullptr);
  std::string fax(uint8_t* language = nullptr);
  std::string nature_of_business(uint8_t* language = nullptr);
  std::string contact_person(uint8_t* language = nullptr);
  std::string contact_title(uint8_t* language = nullptr);
  // Region (default "--:--", fallback [USER] Region), EMail and URL.
  std::string region();
  std::string email();
  std::string url();

  // Writes Language (the two-letter code of the language) and every value into [COMPANY]; false
  // when one could not be written.
  bool set_all(uint8_t language, const user_company_values& values);

 private:
  std::string value(const char* section, const char* key, size_t size, const char* default_value = "");
  std::string with_fallback(const char* key, const char* user_key, size_t size, uint8_t* language);
  uint8_t text_language(bool with_user_fallback);

  PrivIniFile_abs* ini_;
};

#endif  // BRZ_USERS_USER_COMPANY_INFO_H_
