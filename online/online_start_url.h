// The start address of an on-line database on the publisher's service: the service's server
// script with the user's languages, run mode, product, editions, login, region and profile, every
// value URL-encoded (the service's request decoder gives them back).
#ifndef BRZ_ONLINE_ONLINE_START_URL_H_
#define BRZ_ONLINE_ONLINE_START_URL_H_

#include <cstdint>
#include <string>
#include <vector>

class PrivIniFile_abs;

// The base address when [masters] does not list the database.
inline constexpr char kMasterDefault[] = "http://brazenhall-service.invalid";
// Most bytes of the address.
inline constexpr size_t kStartUrlMax = 32767;

// What the address needs of the user (the site's user implements it).
class online_start_user_abs {
 public:
  virtual ~online_start_user_abs() = default;
  virtual uint8_t shell_language() = 0;
  virtual uint8_t data_language() = 0;
  // The keys of [editions] of the user's settings, in their order.
  virtual std::vector<std::string> edition_keys() = 0;
  virtual std::string user_name() = 0;
  // The per-session user's password (the SessionUserPassword setting).
  virtual std::string session_password() = 0;
  // A value of [USER] of the user's settings (at most 255 characters).
  virtual std::string user_setting(const char* key, const char* default_value) = 0;
  // The text in the user's language from language 18 (at most 1,023 characters).
  virtual std::string translate(const std::string& text) = 0;
};

// Builds the address for the database id and product argument; `removable` when the program runs
// from removable media. The base comes from [masters] of the setup file (may be null). True.
bool build_online_start_url(std::string* out, PrivIniFile_abs* setup, const char* database_id, const char* product,
                            bool removable, online_start_user_abs* user);

#endif  // BRZ_ONLINE_ONLINE_START_URL_H_
