// The new-name dialog through the reporter's new layouts: the language preselected, the checks of
// language and name, and the new layout file it names.
#include "reports/setup_name_dialog.h"

#include <gtest/gtest.h>

#include "reports/brz9_printer.h"
#include "reports/tests/report_test_support.h"
#include "reports/tests/setup_test_window.h"

namespace report_test {
namespace {

using NameDialogTest = DialogRunTest;

// Lets a scripted user fill in the name dialog that opens when a new envelope or form layout is
// made, and checks the file that comes of it. The stored used_Lang decides which language is
// preselected; the language selected at OK goes into the file name and sets the code page of the
// name kept inside. The reporter's own layout language stays as stored, and Cancel makes no file.
TEST_F(NameDialogTest, AllLanguagesPreselectTheInterfaceLanguageAndOkNamesANewEnvelope) {
  job_->settings().set_text("used_Lang", "--");
  message_box_catcher boxes;
  host_.add("report_name", [](fake_dialog_window& w) {
    EXPECT_EQ(w.items_utf8(1010), (std::vector<std::string>{"Russian", "English"}));
    EXPECT_EQ(w.at(1010).selected, 0);
    EXPECT_EQ(w.utf8(kTitleId), " Ввод название конверта или формы вывода");
    w.click(kOkId);  // no name yet
    EXPECT_EQ(w.ended, 0);
    w.at(1010).selected = -1;
    // The name is still empty here, yet the second message asks for the language: the language is
    // checked before the name.
    w.click(kOkId);
    EXPECT_EQ(w.ended, 0);
    w.at(1010).selected = 1;
    w.at(3801).text = "Letters";
    w.click(kOkId);
  });
  ASSERT_TRUE(reporter_->new_envelope_layout(nullptr));
  EXPECT_EQ(reporter_->layout_language(), 0);
  ASSERT_EQ(kept_message_boxes().size(), 2u);
  EXPECT_EQ(kept_message_boxes()[0].text, "Input name!");
  EXPECT_EQ(kept_message_boxes()[1].text, "Choose language!");
  EXPECT_EQ(kept_message_boxes()[1].caption, "Warning");
  EXPECT_NE(ReadFile("usr_0000_en.env").find("report_name=Letters"), std::string::npos);
  EXPECT_EQ(job_->settings().get_string("envelop_file", 32, ""), "usr_0000_en.env");
  // The lists were loaded again: the new layout is there.
  EXPECT_GE(find_layout_entry(reporter_->layouts().envelopes, "usr_0000_en.env"), 0);
}

TEST_F(NameDialogTest, AStoredLayoutLanguageIsSelectedAndCancelMakesNothing) {
  job_->settings().set_text("used_Lang", "en");
  host_.add("report_name", [](fake_dialog_window& w) {
    EXPECT_EQ(w.at(1010).selected, 1);
    w.click(kCancelId);
  });
  EXPECT_FALSE(reporter_->new_form_layout(nullptr));
  // 2 answers to the stored "en", where "--" gave 0 above.
  EXPECT_EQ(reporter_->layout_language(), 2);
  EXPECT_EQ(ReadFile("usr_0000_en.frm"), "");
}

TEST_F(NameDialogTest, TheNameIsTypedInTheChosenLanguagesCodePage) {
  host_.add("report_name", [](fake_dialog_window& w) {
    // The window holds UTF-8, while the file must hold the name in Windows-1251 bytes. No language
    // is picked, so the preselected Russian one names the file.
    w.at(3801).text = "Мои письма";
    w.click(kOkId);
  });
  ASSERT_TRUE(reporter_->new_form_layout(nullptr));
  EXPECT_NE(ReadFile("usr_0000_ru.frm").find("report_name=" + cp1251("Мои письма")),
            std::string::npos);
}

}  // namespace
}  // namespace report_test
