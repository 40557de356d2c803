// The session's user as the window's start dialog sees it while the engine starts: the user
// setting [RTM] Online of user.ini, the site's languages with their full names, and the user's
// interface language. The engine puts it into a process-wide slot for the time of the dialog; the
// window's services object reads it there (the slot is empty otherwise).
#ifndef BRZ_ENGINE_START_DIALOG_USER_H_
#define BRZ_ENGINE_START_DIALOG_USER_H_

#include <cstdint>
#include <string>
#include <vector>

struct start_dialog_language {
  uint8_t id = 0;
  std::string name;           // code-page text of name_language
  uint8_t name_language = 2;
};

class start_dialog_user_abs {
 public:
  virtual ~start_dialog_user_abs() = default;
  // [RTM] Online of the user's settings (default 0).
  virtual bool online_setting() = 0;
  virtual void save_online_setting(bool online) = 0;
  // The site's languages in the order of its collection.
  virtual std::vector<start_dialog_language> languages() = 0;
  virtual uint8_t shell_language() = 0;
  // The user's interface, data and transliteration languages become the id.
  virtual void set_languages(uint8_t id) = 0;
};

// The user of the start dialog now running; null when none runs.
start_dialog_user_abs* current_start_dialog_user();
// Makes the user current (null: none); gives the one before. The caller keeps ownership.
start_dialog_user_abs* set_current_start_dialog_user(start_dialog_user_abs* user);

#endif  // BRZ_ENGINE_START_DIALOG_USER_H_
