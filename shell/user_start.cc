// The start dialog's logic: texts, the countdown, the choices and the on-line check.
#include "shell/user_start.h"

#include <cstdio>

#include "engine/start_dialog_user.h"
#include "lexicon/built_in_texts.h"
#include "shell/ui_text.h"
#include "users/usr_talk_access.h"

namespace {

constexpr BuiltInText kOnlineOn{"start_Online_on", "включить"};
constexpr BuiltInText kOnlineOff{"start_Online_off", "отключить"};
constexpr BuiltInText kStartMan{"start_man", "для немедленного запуска программы нажмите кнопку 'OK'"};
constexpr BuiltInText kCheckOnline{"start_check_Online", "проверяется режим Online"};
constexpr BuiltInText kOnlineError{"Online_ERROR", "Ошибка при подключении к сервису Online"};

}  // namespace

std::string lines_as_crlf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a line feed without its carriage return gets one, so "a\r\nb\nc" becomes "a\r\nb\r\nc"
    // and a second pass changes nothing.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

USER_START::USER_START(start_view_abs* view, release_checker_abs* checker, usr_TALK_access* talk,
                       std::vector<start_language> languages, uint8_t language, bool online, bool network)
    : view_(view), checker_(checker), talk_(talk), languages_(std::move(languages)), language_(language),
      online_(online), network_(network) {}

std::string USER_START::text(const BuiltInText& built_in) {
  const char* fallback = BuiltInTextDefault(built_in);
  if (talk_ == nullptr) return ui_text(fallback);
  // The language is asked for after the load and goes with the text found, as the conversion to
  // UTF-8 depends on it.
  const char* found = talk_->load_text1(built_in.id, 18, fallback);
  return ui_text(found, talk_->text1_language());
}

void USER_START::initialise() {
  std::vector<std::string> names;
  // Stays -1 when no entry has the current language's id.
  int selected = -1;
  for (size_t i = 0; i < languages_.size(); ++i) {
    names.push_back(languages_[i].name);
    if (languages_[i].id == language_) selected = static_cast<int>(i);
  }
  view_->set_languages(names, selected);
  char caption[64];
  // The release is padded to three digits: 23 without network gives " Brazenhall 9P.S.023".
  std::snprintf(caption, sizeof caption, " Brazenhall 9P.%s.%.3d", network_ ? "M" : "S", static_cast<int>(release_));
  view_->set_caption(caption);
  view_->set_radio_texts(text(kOnlineOn), text(kOnlineOff));
  // The user's saved setting replaces the value given to the constructor.
  if (user_ != nullptr) online_ = user_->online_setting();
  view_->set_online(online_);
  // The countdown belongs to the first call only. set_language calls initialise again for the new
  // texts, and that must not start the timer anew.
  if (first_start_) {
    ticks_ = 0;
    timer_running_ = true;
    view_->start_timer();
    view_->set_text(text(kStartMan));
    first_start_ = false;
  } else {
    view_->set_text(std::string());
  }
}

void USER_START::tick() {
  // A tick that still arrives after the countdown was stopped must not count towards pressing OK.
  if (!timer_running_) return;
  ++ticks_;
  view_->set_bar(ticks_);
  // 100 ticks of 60 ms make 6 seconds. The flag is cleared before ok(), whose stop_countdown then
  // leaves the timer alone and only clears the bar and the text.
  if (ticks_ >= kTicks) {
    timer_running_ = false;
    view_->stop_timer();
    ok();
  }
}

void USER_START::stop_countdown() {
  if (timer_running_) view_->stop_timer();
  timer_running_ = false;
  view_->set_bar(0);
  view_->set_text(std::string());
}

void USER_START::touched() { stop_countdown(); }

void USER_START::set_language(uint8_t language) {
  language_ = language;
  if (user_ != nullptr) user_->set_languages(language);
  initialise();
}

void USER_START::choose_language(int index) {
  stop_countdown();
  // The countdown has already stopped by now, so even an index outside the list, such as -1 for no
  // selection, counts as a touch.
  if (index < 0 || index >= static_cast<int>(languages_.size())) return;
  set_language(languages_[index].id);
}

void USER_START::choose_english() {
  stop_countdown();
  set_language(2);
}

void USER_START::choose_online(bool online) {
  stop_countdown();
  online_ = online;
}

void USER_START::ok() {
  stop_countdown();
  // Saved before the check, so the choice is kept even when the service cannot be reached.
  if (user_ != nullptr) user_->save_online_setting(online_);
  if (online_) {
    view_->set_text(text(kCheckOnline));
    std::string report;
    // The checker writes into a copy; release_ changes only when the check succeeds.
    int32_t release = release_;
    if (checker_ == nullptr || !checker_->get_release(&release, &report)) {
      PROGRESS_BAR_SET_pos(0);
      const std::string error = lines_as_crlf(text(kOnlineError));
      view_->show_error(error + ui_text(report.c_str()));
      // ended_ stays false and the view is not ended, so the user can press OK again or switch to
      // local work.
      return;
    }
    release_ = release;
  }
  ended_ = true;
  view_->end();
}
