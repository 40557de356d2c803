// What the users, sessions and day log need of the module they run in: the mount points of the
// setup file, the module's talk tables and reports, its messages, its settings and converter.
// The engine's module implements users_module_abs (the operations it shares with the module
// frame have the frame's signatures); tests use a fake.
#ifndef BRZ_USERS_USER_SERVICES_H_
#define BRZ_USERS_USER_SERVICES_H_

#include <cstddef>
#include <cstdint>

class ConvertText_abs;
class talk3;

// Size of the folder buffers the module fills (paths of up to 259 characters).
inline constexpr int kUsersBufferSize = 260;

// Keys of the settings that the users add (read through users_module_abs::user_setting).
inline constexpr char kTempUserPasswordKey[] = "TempUserPassword";        // default "qzj"
inline constexpr char kLocalUserPasswordKey[] = "LocalUserPassword";      // default "pulm"
inline constexpr char kSessionUserPasswordKey[] = "SessionUserPassword";  // default "wyv"
inline constexpr char kDayLogExcludedAddressKey[] = "DayLogExcludedAddress";  // default none
// Defaults of the password settings.
inline constexpr char kTempUserPasswordDefault[] = "qzj";
inline constexpr char kLocalUserPasswordDefault[] = "pulm";
inline constexpr char kSessionUserPasswordDefault[] = "wyv";

class users_module_abs {
 public:
  // The mount points of [DEFAULTS] mount_pt_users and mount_pt_day_temp; never null ("" when not
  // set).
  virtual const char* users_folder() = 0;
  virtual const char* day_temp_folder() = 0;
  // Copy mount_pt_log and mount_pt_day_log into buffer (kUsersBufferSize bytes); false when empty.
  virtual bool log_folder(char* buffer) = 0;
  virtual bool day_log_folder(char* buffer) = 0;
  // The module's name; never null.
  virtual const char* module_name() = 0;
  // The module's talk tables ("<mount_pt_talk>/talk"); null when mount_pt_talk is not set.
  virtual talk3* talk_tables() = 0;
  // The module's fatal-error report of a text (a file in the fatal folder, mail to support).
  virtual void fatal_error(const char* text) = 0;
  // Records a text id missing from the talk tables, with its default text or null.
  virtual void log_missing_talk(const char* id, uint8_t language, const char* default_text) = 0;
  // Queues an error message in the language for the next page.
  virtual void add_error_message(uint8_t language, const char* text) = 0;
  // A number of the setup file (section [PORTALS] among others); the default when missing.
  virtual int32_t setup_long(const char* section, const char* key, int32_t default_value) = 0;
  // Copies a setting of the users (keys above) into buffer (size bytes); false when it is not
  // set (the default applies then).
  virtual bool user_setting(const char* key, char* buffer, size_t size) = 0;
  // The number of this installation, part of the per-session user's name.
  virtual uint32_t installation_number() = 0;
  // The module's code-page converter; null when it has none.
  virtual ConvertText_abs* text_converter() = 0;

 protected:
  ~users_module_abs() = default;
};

// The mail transport of the users' handlers (registration, requests, questionnaires): sends one
// plain-text message in Windows-1251 from the sender to the recipient (names may be null; a null
// content type is "text/plain;"). False when it was not handed over; the transport then reports
// the failure to the user and keeps the message. error_text (1,024 bytes, may be null) gets the
// reason. The on-line services implement it over the module's mail host.
class user_mail_abs {
 public:
  virtual bool send_mail(const char* sender_name, const char* sender_address, const char* recipient_name,
                         const char* recipient_address, const char* content_type, const char* body,
                         const char* subject, char* error_text) = 0;

 protected:
  virtual ~user_mail_abs() = default;
};

#endif  // BRZ_USERS_USER_SERVICES_H_
