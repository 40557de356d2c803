// The account form: its button and note by mode and run mode, the inputs from the request or the
// user's settings (never a password), the check box, the region options and the dialogs that
// write the form's blocks.
#include <gtest/gtest.h>

#include <string>

#include "engine/brz9_2007_module.h"
#include "html/tests/test_sinks.h"
#include "pages/body_dialog.h"
#include "pages/tests/scheme_fixtures.h"
#include "pages/user_dialog_proc.h"

namespace pages_test {
namespace {

// Form writes chosen template blocks directly for any mode, and the last test goes through
// BODY_dialog instead, so a difference between the two paths shows. Login, settings and request
// texts are set on scheme_site_ before a form is written.
class UserDialogTest : public SchemeTest {
 protected:
  void SetUp() override {
    SchemeTest::SetUp();
    // The regions are listed under the same keys here and in the Russian file. The options take
    // their captions from the Russian one, and the default entry is not offered as a choice.
    WriteFile(root_ + "/patrns/brz9_sys.ini",
              "[language_localisations]\r\nru=brz9_ru.ini\r\n[REGIONS]\r\ndefault=Head office|head@example.org\r\n"
              "RU:77=Moscow office|moscow@example.org\r\nRU:78=Petersburg office|spb@example.org\r\n");
    // The second caption contains angle brackets so that the option test can see it escaped.
    WriteFile(root_ + "/patrns/brz9_ru.ini",
              site_test::Russian("[REGIONS]\r\nRU:77=Москва\r\nRU:78=Санкт-Петербург <б>\r\n"));
    module_->set_patterns_folder(root_.c_str());
  }

  // The form's blocks written as the dialogs write them, through the corrector of a mode.
  std::string Form(int32_t mode, std::initializer_list<const char*> blocks) {
    // One form object and one sink serve all the blocks, so the result is their texts joined in
    // the order given.
    brz9_user_dialog_proc form(scheme_site_.get(), nullptr, mode);
    RecordingSink out;
    for (const char* block : blocks) {
      EXPECT_TRUE(site_->write_template_block(kSchemeTemplateSet, &out, block, &form, false, false)) << block;
    }
    return out.text();
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  // An input as the form writes it: its value first.
  static std::string Input(const char* name, const char* value, const char* type = "text") {
    // The value must be passed as it stands in the page, already escaped. The text ends after the
    // name without a closing bracket, so whatever attributes follow are left open.
    return std::string("<input value=\"") + value + "\" type=\"" + type + "\" name=\"" + name + "\"";
  }
};

TEST_F(UserDialogTest, TheButtonAndTheNoteFollowTheModeAndRunMode) {
  struct mode_case {
    int32_t mode;
    int32_t run_mode;
    const char* command;
    const char* label;
    const char* note;
  };
  // Mode 2 appears twice because its note depends on the run mode: only rtMode_INET_PURE mentions
  // the password. The shorter note ends in a full stop, so it cannot match inside the longer one.
  // Mode 7 stands for a mode the form does not know, which gives the command ERR and an empty
  // note.
  for (const mode_case& c : {
           mode_case{1, rtMode_HDD_INSTALLED, "TRYNEWREG", "зарегистрироваться",
                     "Пожалуйста, заполните нижеуказанные поля и нажмите кнопку <b>Зарегистрироваться</b>."},
           mode_case{2, rtMode_INET_PURE, "UPDATEUDATA", "обновить данные",
                     "Вы можете изменить Ваши персональные данные и пароль."},
           mode_case{2, rtMode_HDD_INSTALLED, "UPDATEUDATA", "обновить данные",
                     "Вы можете изменить Ваши персональные данные."},
           mode_case{3, rtMode_HDD_INSTALLED, "UPDATEUDATA", "обновить данные",
                     "Если Вы собираетесь отправлять эдектронные сообщения, используя нашу программу,необходимо"},
           mode_case{7, rtMode_HDD_INSTALLED, "ERR", "обновить данные", "<span id=\"txt_udata\"></span>"},
       }) {
    localiser_->set_run_mode(c.run_mode);
    const std::string page = Form(c.mode, {"user_data", "user_data_GO"});
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.run_mode));
    // The command is looked for between escaped apostrophes, as an argument of the button's
    // script, so the same word elsewhere in the page would not satisfy the check.
    EXPECT_TRUE(Has(page, std::string("&#39;") + c.command + "&#39;")) << page;
    EXPECT_TRUE(Has(page, std::string("value=\"") + c.label + "\"")) << page;
    EXPECT_TRUE(Has(page, c.note)) << page;
    EXPECT_TRUE(Has(page, "ЭТИ ДАННЫЕ МОЖНО ИСПОЛЬЗОВАТЬ ПРИ ДЕМОНСТРАЦИИ СТАТИСТИКИ."));
  }
}

// Each input shows one source: Company is in both and the request wins, Person is only in the
// settings, and Fax is in neither and stays empty.
TEST_F(UserDialogTest, InputsComeFromTheRequestElseTheSettingsAndNoPasswordIsWritten) {
  scheme_site_->login = "ann<x>";
  scheme_site_->settings = {{"Company", "Stored & Co"}, {"Person", "Ann"}, {"Password", "$y$secret"},
                            {"OpenMyData", "0"}, {"EMail", "ann@example.org"}};
  scheme_site_->request_texts = {{"u_Company", "Typed \"><script>x</script>"},
                                 {"u_PWord", "typed-secret"},
                                 {"u_UName", "typed-name"}};
  for (int32_t mode : {1, 2}) {
    localiser_->set_run_mode(rtMode_INET_PURE);
    // The name and password inputs are in a block of their own for each mode, so it is written
    // along with user_data.
    const std::string page = Form(mode, {"user_data", mode == 1 ? "user_data_unpw1" : "user_data_unpw2"});
    SCOPED_TRACE(mode);
    EXPECT_TRUE(Has(page, Input("u_Company", "Typed &#34;&gt;&lt;script&gt;x&lt;/script&gt;"))) << page;
    EXPECT_TRUE(Has(page, Input("u_Person", "Ann")));
    EXPECT_TRUE(Has(page, Input("u_EMail", "ann@example.org")));
    EXPECT_TRUE(Has(page, Input("u_Fax", "")));
    // Both the stored and the typed password contain this word, so one check covers them both.
    EXPECT_FALSE(Has(page, "secret")) << page;
    // The typed login name is not written back either, unlike the other typed fields.
    EXPECT_FALSE(Has(page, "typed-name"));
    EXPECT_TRUE(Has(page, Input("u_PWord", "", "password")));
    EXPECT_TRUE(Has(page, Input("u_PWord_rpt", "", "password")));
    EXPECT_FALSE(Has(page, "CHECKED"));
    if (mode == 2) {
      EXPECT_TRUE(Has(page, "<span id=\"txt_UNameReal\">ann&lt;x&gt;</span>")) << page;
    }
  }
  // A missing setting counts as on: the box is ticked without OpenMyData and was clear above with
  // the value 0.
  scheme_site_->settings.erase("OpenMyData");
  EXPECT_TRUE(Has(Form(2, {"user_data"}), "<input CHECKED type=\"checkbox\" name=\"chk_acc_udata\">"));
}

TEST_F(UserDialogTest, TheRegionOptionsMarkTheCurrentRegion) {
  // The prompt is marked selected in every case. When a region is marked as well, the browser
  // takes the last selected option of a single-choice list, so the region wins.
  const std::string head = "<option value=-1 selected>выберите регион</option>";
  const std::string moscow = "<option value=\"RU:77\">Москва</option>";
  const std::string moscow_selected = "<option value=\"RU:77\" selected>Москва</option>";
  const std::string petersburg = "<option value=\"RU:78\">Санкт-Петербург &lt;б&gt;</option>";
  const std::string petersburg_selected = "<option value=\"RU:78\" selected>Санкт-Петербург &lt;б&gt;</option>";
  struct region_case {
    const char* request;
    const char* stored;
    std::string options;
  };
  // A region in the request goes before the stored one, but -1, the prompt's value, and an empty
  // text fall back to the settings. An unknown key marks nothing. The last case begins with a
  // known key, yet the whole value is compared, so it marks nothing and is not written into the
  // options.
  for (const region_case& c : {region_case{"RU:78", "RU:77", head + moscow + petersburg_selected},
                               region_case{"-1", "RU:77", head + moscow_selected + petersburg},
                               region_case{"", "RU:78", head + moscow + petersburg_selected},
                               region_case{"", "XX:XX", head + moscow + petersburg},
                               region_case{"RU:77\"><x", "", head + moscow + petersburg}}) {
    scheme_site_->request_texts = {{"u_Region", c.request}};
    scheme_site_->settings = {{"Region", c.stored}};
    brz9_user_dialog_proc form(scheme_site_.get(), nullptr, 2);
    EXPECT_EQ(form.region_options(), c.options) << c.request << "/" << c.stored;
  }
  EXPECT_TRUE(Has(Form(2, {"user_data"}), "<select name=\"u_Region\" class=\"sel_zone\">" + head));
}

TEST_F(UserDialogTest, TheAccountDialogsWriteTheirBlocksThroughTheForm) {
  scheme_site_->login = "ann";
  // A login is set, yet the registration form must still offer an input for a new name and not
  // show the current one.
  BODY_dialog registration(scheme_site_.get(), nullptr, nullptr, BODY_dialog::kNewUser, 1);
  RecordingSink out;
  registration.write_body(nullptr, &out);
  EXPECT_TRUE(Has(out.text(), "name=\"u_UName\"")) << out.text();
  EXPECT_TRUE(Has(out.text(), "&#39;TRYNEWREG&#39;"));
  EXPECT_FALSE(Has(out.text(), "txt_UNameReal"));

  for (int32_t run_mode : {rtMode_HDD_INSTALLED, rtMode_INET_PURE}) {
    localiser_->set_run_mode(run_mode);
    BODY_dialog personal(scheme_site_.get(), nullptr, nullptr, BODY_dialog::kPersonalData, 2);
    RecordingSink data;
    personal.write_body(nullptr, &data);
    EXPECT_TRUE(Has(data.text(), "&#39;UPDATEUDATA&#39;")) << data.text();
    EXPECT_FALSE(Has(data.text(), "name=\"u_UName\""));
    // Comparing with the run mode checks both directions: the login text and the password input
    // must be there for rtMode_INET_PURE and must be missing for the installed mode.
    EXPECT_EQ(Has(data.text(), "<span id=\"txt_UNameReal\">ann</span>"), run_mode == rtMode_INET_PURE);
    EXPECT_EQ(Has(data.text(), "name=\"u_PWord\""), run_mode == rtMode_INET_PURE);
  }
}

}  // namespace
}  // namespace pages_test
