// SENDMAIL: a user's message to a company, mailed to the company's own address (from its record,
// never from the request) with the user's profile above the text and the service's footer below
// it; directly through the module's mail host in the Internet run modes, through the on-line
// service in the desktop modes 5 and 6. The site object implements company_mail_site_abs and its
// send_mail_to_company forwards here.
#ifndef BRZ_ONLINE_COMPANY_MAIL_H_
#define BRZ_ONLINE_COMPANY_MAIL_H_

#include <cstdint>
#include <string>

class PrivIniFile_abs;
class brz9_2007_module;
class lg2_stat;

// Longest body.
inline constexpr size_t kCompanyMailBodyMax = 25000;

class company_mail_site_abs {
 public:
  virtual brz9_2007_module* mail_module() = 0;
  // The user's settings, whose [USER] holds the profile.
  virtual PrivIniFile_abs* user_profile() = 0;
  // The user's day log; null when there is none.
  virtual lg2_stat* day_log() = 0;
  // The company of the company map: its e-mail text, source-base name and id; false when the
  // number names none.
  virtual bool company_record(int32_t company, std::string* email, std::string* base, int32_t* id) = 0;

 protected:
  ~company_mail_site_abs() = default;
};

// The address cut at its first ";", then ",", then "^".
std::string first_mail_address(const std::string& text);

// The message text to the company; true when the mail went. The recipient asked for by the request
// is not used: the mail goes to the first address of the company's record. error_text
// (kMailErrorTextSize bytes, may be null) gets the reason of a failure.
bool send_mail_to_company(company_mail_site_abs* site, int32_t company, const char* text, const char* requested_recipient,
                          char* error_text);

#endif  // BRZ_ONLINE_COMPANY_MAIL_H_
