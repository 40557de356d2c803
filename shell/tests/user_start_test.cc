// The start dialog's logic: the countdown, the choices and the on-line check, and with the
// session's user its saved on-line choice and the language change.
#include "shell/user_start.h"

#include <gtest/gtest.h>

#include "engine/start_dialog_user.h"
#include "shell/tests/recording_views.h"

namespace {

// Drives the start dialog's logic without a window: a recording view keeps what would be shown,
// this scripted checker answers the on-line check, and a recording user holds the saved settings.
// A dialog is initialised first, then ticked or given choices, and ends by countdown or by ok.
// On-line work ends only after the checker agrees; local work does not call it. The checker writes
// a release on success and a report on failure, never both, and counts its calls.
class scripted_checker : public release_checker_abs {
 public:
  bool get_release(int32_t* release, std::string* report) override {
    ++calls;
    if (!answer) *report = "no connection\r\n";
    if (answer) *release = 23;
    return answer;
  }
  bool answer = true;
  int calls = 0;
};

// Position and id differ: the combo uses 0 and 1, the dialog's language is 18 or 2.
const std::vector<start_language> kLanguages = {{18, "Русский"}, {2, "English"}};

TEST(UserStart, OkIsPressedAfterAHundredTicksUnlessAControlWasTouched) {
  recording_start_view view;
  scripted_checker checker;
  // The last two arguments are the on-line choice at the start and the switch between S and M in
  // the caption.
  USER_START dialog(&view, &checker, nullptr, kLanguages, 18, false, false);
  dialog.initialise();
  EXPECT_EQ(view.caption, " Brazenhall 9P.S.023");
  EXPECT_EQ(view.languages, (std::vector<std::string>{"Русский", "English"}));
  EXPECT_EQ(view.selected_language, 0);
  EXPECT_EQ(view.radios, "включить|отключить");
  EXPECT_TRUE(view.timer);
  EXPECT_EQ(view.text, "для немедленного запуска программы нажмите кнопку 'OK'");
  // The limit is exact: 99 ticks leave the dialog open and the next one ends it.
  for (int i = 0; i < 99; ++i) dialog.tick();
  EXPECT_FALSE(dialog.ended());
  EXPECT_EQ(view.bar, 99);
  dialog.tick();
  EXPECT_TRUE(dialog.ended());
  EXPECT_TRUE(view.ended);
  EXPECT_FALSE(dialog.online());
  EXPECT_EQ(checker.calls, 0) << "local work asks no service";

  recording_start_view touched_view;
  USER_START touched(&touched_view, &checker, nullptr, kLanguages, 18, false, true);
  touched.initialise();
  EXPECT_EQ(touched_view.caption, " Brazenhall 9P.M.023");
  for (int i = 0; i < 10; ++i) touched.tick();
  // Touching a control stops the countdown for good: the bar falls from 10 to 0, and the 200 ticks
  // below, twice the usual limit, change nothing.
  touched.choose_english();
  EXPECT_EQ(touched.language(), 2);
  EXPECT_EQ(touched_view.selected_language, 1);
  EXPECT_EQ(touched_view.text, "") << "initialised again without the hint";
  for (int i = 0; i < 200; ++i) touched.tick();
  EXPECT_FALSE(touched.ended());
  EXPECT_FALSE(touched_view.timer);
  EXPECT_EQ(touched_view.bar, 0);
}

TEST(UserStart, AFailedReleaseCheckKeepsTheDialogOpenWithTheErrorAndTheReport) {
  recording_start_view view;
  scripted_checker checker;
  checker.answer = false;
  USER_START dialog(&view, &checker, nullptr, kLanguages, 18, true, false);
  dialog.initialise();
  EXPECT_TRUE(view.online);
  dialog.ok();
  EXPECT_FALSE(dialog.ended());
  ASSERT_EQ(view.errors.size(), 1u);
  // The report follows the error text directly, with no separator between them.
  EXPECT_EQ(view.errors[0], "Ошибка при подключении к сервису Online" + std::string("no connection\r\n"));
  checker.answer = true;
  // The dialog can be tried again after a failure, and each ok asks the checker once more, hence
  // two calls in the end.
  dialog.ok();
  EXPECT_TRUE(dialog.ended());
  EXPECT_TRUE(dialog.online());
  EXPECT_EQ(dialog.release(), 23);
  EXPECT_EQ(checker.calls, 2);
}

// The user's [RTM] Online and languages, recorded.
class recording_user : public start_dialog_user_abs {
 public:
  bool online_setting() override { return online; }
  void save_online_setting(bool on) override {
    online = on;
    ++saves;
  }
  std::vector<start_dialog_language> languages() override { return {}; }
  uint8_t shell_language() override { return language; }
  void set_languages(uint8_t id) override { language = id; }
  bool online = true;
  int saves = 0;
  uint8_t language = 18;
};

TEST(UserStart, TheUsersSavedChoiceStartsTheDialogAndOkSavesTheChoiceMade) {
  recording_start_view view;
  scripted_checker checker;
  recording_user user;
  USER_START dialog(&view, &checker, nullptr, kLanguages, 18, false, false);
  // Has to come before initialise, which reads the saved setting; that setting wins over the false
  // given to the constructor.
  dialog.set_user(&user);
  dialog.initialise();
  EXPECT_TRUE(view.online) << "[RTM] Online=1 checks the on-line button";
  dialog.choose_online(false);
  // Position 1 is English, id 2. Changing the language initialises the dialog again, which drops
  // the on-line choice made just before because only ok saves it.
  dialog.choose_language(1);
  EXPECT_EQ(user.language, 2) << "the user's languages follow the combo";
  EXPECT_TRUE(view.online) << "initialised again from the saved setting";
  dialog.choose_online(false);
  dialog.ok();
  EXPECT_TRUE(dialog.ended());
  EXPECT_FALSE(user.online);
  // One save for two calls of choose_online: the choice alone writes nothing.
  EXPECT_EQ(user.saves, 1);
  EXPECT_EQ(checker.calls, 0);

  recording_start_view failing_view;
  checker.answer = false;
  user.online = false;
  USER_START failing(&failing_view, &checker, nullptr, kLanguages, 18, false, false);
  failing.set_user(&user);
  failing.initialise();
  failing.choose_online(true);
  failing.ok();
  EXPECT_FALSE(failing.ended());
  // The setting was false before ok, so the true found here was saved although the check failed.
  EXPECT_TRUE(user.online) << "the on-line choice is saved before the check";
}

TEST(UserStart, LineFeedsBecomeCarriageReturnAndLineFeed) {
  // A line feed that already follows a carriage return is not given a second one.
  EXPECT_EQ(lines_as_crlf("a\nb\r\nc\n"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(lines_as_crlf("\n"), "\r\n");
}

}  // namespace
