// USER_START: the start dialog's logic. The user chooses on-line or local work (and the interface
// language); a 60 ms timer counts 100 ticks and then presses OK by itself unless a control was
// touched. OK with on-line work asks the publisher's service for its release; when that fails the
// error dialog shows the localised error text (LF as CR LF) followed by the client's report and
// the start dialog stays open. The window is a start_view_abs (GTK in the program, a recorder in
// the tests), the timer and the release check are injected. With the session's user the choice
// starts from its setting [RTM] Online and is saved back on OK, and a language chosen becomes the
// user's interface, data and transliteration language.
#ifndef BRZ_SHELL_USER_START_H_
#define BRZ_SHELL_USER_START_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys_message.h"

class start_dialog_user_abs;
class usr_TALK_access;
struct BuiltInText;

// The release check of on-line work: true with the release, else false with the client's report.
class release_checker_abs {
 public:
  virtual ~release_checker_abs() = default;
  virtual bool get_release(int32_t* release, std::string* report) = 0;
};

// The start dialog's window ("RTM_local"). Texts are UTF-8.
class start_view_abs {
 public:
  virtual ~start_view_abs() = default;
  virtual void set_caption(const std::string& text) = 0;
  virtual void set_languages(const std::vector<std::string>& names, int selected) = 0;
  virtual void set_radio_texts(const std::string& on, const std::string& off) = 0;
  virtual void set_online(bool online) = 0;
  virtual void set_text(const std::string& text) = 0;  // control 5004
  virtual void set_bar(int position) = 0;
  virtual void start_timer() = 0;  // 60 ms ticks into USER_START::tick
  virtual void stop_timer() = 0;
  // Shows "RTM_local_error" modally with the text in 5012.
  virtual void show_error(const std::string& text) = 0;
  // Ends the modal dialog.
  virtual void end() = 0;
};

struct start_language {
  uint8_t id;
  std::string name;  // UTF-8
};

class USER_START : public SysMessage {
 public:
  static constexpr int32_t kRelease = 23;
  static constexpr int kTicks = 100;

  USER_START(start_view_abs* view, release_checker_abs* checker, usr_TALK_access* talk,
             std::vector<start_language> languages, uint8_t language, bool online, bool network);

  // The session's user (not owned; null: none).
  void set_user(start_dialog_user_abs* user) { user_ = user; }

  // The dialog's initialisation (again after a language change).
  void initialise();
  void tick();
  // A control was touched (combo, English, radios): the countdown stops.
  void touched();
  void choose_language(int index);
  void choose_english();
  void choose_online(bool online);
  void ok();
  // The receiver's position is the dialog's bar.
  void PROGRESS_BAR_SET_pos(int percentage) override { view_->set_bar(percentage); }

  bool ended() const { return ended_; }
  bool online() const { return online_; }
  int32_t release() const { return release_; }
  uint8_t language() const { return language_; }
  bool timer_running() const { return timer_running_; }
  int ticks() const { return ticks_; }

 private:
  // The localised text of a built-in one (its default without a talk access), as UTF-8.
  std::string text(const BuiltInText& built_in);
  void stop_countdown();
  void set_language(uint8_t language);

  start_view_abs* view_;
  release_checker_abs* checker_;
  usr_TALK_access* talk_;
  start_dialog_user_abs* user_ = nullptr;
  std::vector<start_language> languages_;
  uint8_t language_;
  bool online_;
  bool network_;
  int32_t release_ = kRelease;
  bool first_start_ = true;
  bool timer_running_ = false;
  bool ended_ = false;
  int ticks_ = 0;
};

// Turns each line feed into a carriage return and line feed.
std::string lines_as_crlf(const std::string& text);

#endif  // BRZ_SHELL_USER_START_H_
