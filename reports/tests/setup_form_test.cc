// The form dialog through the reporter's launcher and the fake window: the form text applied,
// the sizes as numbers, importing an old form file from another folder, deleting user and
// standard forms.
#include "reports/setup_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "reports/brz9_printer.h"
#include "reports/tests/report_test_support.h"
#include "reports/tests/setup_test_window.h"

namespace report_test {
namespace {

// Runs the form dialog from start to end with a scripted user, then looks at what is left in the
// test's working folder. Form queues the script for the template "form" and calls the launcher,
// which runs the script before it returns, so checks inside a script see the live window and
// checks after it see the stored files. SetUp selects default_ru.frm only after the base class has
// made job_. Where a script ends with Cancel, the tests ignore Form's result.
class FormDialogTest : public DialogRunTest {
 protected:
  void SetUp() override {
    DialogRunTest::SetUp();
    job_->select_layout("default_ru.frm");
  }
  bool Form(fake_dialog_host::script s) {
    host_.add("form", std::move(s));
    return reporter_->dlg_form(nullptr);
  }
};

TEST_F(FormDialogTest, AnAppliedTextWithOneLineFewerHasOneLineLess) {
  ASSERT_TRUE(Form([](fake_dialog_window& w) {
    EXPECT_EQ(w.tabs, (std::vector<std::string>{"содержание", "общие параметры", "управление"}));
    std::string text = w.utf8(2801);
    // The text must end with this line: its 14 characters and the two of the line break make the
    // 16.
    EXPECT_EQ(text.rfind("TEXT=%ENDPAGE%\r\n"), text.size() - 16);
    size_t first_line = text.find("\r\n");
    // Drops the first line with its two-character break. Writing .text directly sends no change
    // message, so the click on 2802 is what applies the text.
    w.at(2801).text = text.substr(first_line + 2);
    w.click(2802);
    w.tab(1);
    EXPECT_EQ(w.utf8(2606), "Arial");
    // The number ends at the comma, so this is stored below as 15.00.
    w.type(3019, "15,75");
    w.click(kOkId);
  }));
  std::string stored = ReadFile("default_ru.frm");
  EXPECT_NE(stored.find("lines=35\r\n"), std::string::npos);
  EXPECT_NE(stored.find("ln_0001=TEXT[50,0,0,0," + cp1251("Поле 2:]=<lgf>")), std::string::npos);
  EXPECT_NE(stored.find("labl_hor_mrgn=15.00\r\n"), std::string::npos);
  // The page size the default form lacks stays absent (an empty number would break the form).
  EXPECT_EQ(stored.find("labl_wdt="), std::string::npos);
}

TEST_F(FormDialogTest, ImportingAnOldFormFileMakesANewFormOfItsName) {
  std::string other = folder_ + "/other";
  std::filesystem::create_directories(other);
  std::ofstream(other + "/old.fm_", std::ios::binary)
      << "TYPE=BrzPrnForm\r\nFormLang=en\r\nNAME=Old one (English)\r\nTEXT=<nm>\r\n";
  std::ofstream(other + "/user.ini", std::ios::binary) << "[rpdata]\r\nlang=ru\r\n";
  std::string user_ini = ReadFile("user.ini");
  message_box_catcher boxes;
  scripted_file_chooser files;
  // Handed out one per click on 2705: the first file is refused, the second is imported.
  files.paths = {other + "/user.ini", other + "/old.fm_"};
  reporter_->set_layout_language(0);
  Form([&](fake_dialog_window& w) {
    w.tab(2);
    w.click(2705);
    // An accepted import would have turned the name user.ini into user.frm.
    EXPECT_FALSE(std::filesystem::exists(Path("user.frm")));
    w.click(2705);
    std::vector<std::string> forms = w.items_utf8(2702);
    EXPECT_NE(std::find(forms.begin(), forms.end(), "Old one  (English)"), forms.end());
    w.click(kCancelId);
  });
  std::string made = ReadFile("old.frm");
  EXPECT_NE(made.find("brz9_reporter=1\r\n"), std::string::npos);
  EXPECT_NE(made.find("lang=en\r\n"), std::string::npos);
  // The import stands although the dialog was cancelled: the new form is the chosen one.
  EXPECT_EQ(job_->settings().get_string("form_file", 32, ""), "old.frm");
  EXPECT_EQ(ReadFile("user.ini"), user_ini);
  ASSERT_EQ(kept_message_boxes().size(), 1u);
  EXPECT_NE(kept_message_boxes()[0].text.find("user.ini"), std::string::npos);
  EXPECT_EQ(files.requests[0].title, "Choose file");
  EXPECT_EQ(files.requests[0].filters[0].pattern, "*._fm");
}

TEST_F(FormDialogTest, StandardFormsAreKeptWithAMessageAndUserFormsDeleted) {
  WriteFile("usr_0000_ru.frm", "[rpdata]\r\nbrz9_reporter=1\r\nlang=ru\r\nreport_name=mine\r\n");
  reporter_->load_layout_lists();
  message_box_catcher boxes;
  // Taken in order: yes to deleting the standard form, OK to the refusal, then no and yes for the
  // user form. The catcher clears old answers when it is made, so these are set after it.
  message_box_answers() = {IDYES, IDOK, IDNO, IDYES};
  Form([&](fake_dialog_window& w) {
    w.tab(2);
    const std::vector<layout_entry>& forms = reporter_->layouts().forms;
    w.at(2702).selected = find_layout_entry(forms, "default_ru.frm");
    w.click(2706);
    EXPECT_TRUE(std::filesystem::exists(Path("default_ru.frm")));
    w.at(2702).selected = find_layout_entry(forms, "usr_0000_ru.frm");
    w.click(2706);  // No
    EXPECT_TRUE(std::filesystem::exists(Path("usr_0000_ru.frm")));
    w.at(2702).selected = find_layout_entry(forms, "usr_0000_ru.frm");
    w.click(2706);
    EXPECT_FALSE(std::filesystem::exists(Path("usr_0000_ru.frm")));
    EXPECT_EQ(find_layout_entry(reporter_->layouts().forms, "usr_0000_ru.frm"), -1);
    w.click(kCancelId);
  });
  ASSERT_EQ(kept_message_boxes().size(), 4u);
  EXPECT_EQ(kept_message_boxes()[0].text, "Уверены?");
  // 52 is MB_YESNO (4) together with MB_ICONWARNING (48).
  EXPECT_EQ(kept_message_boxes()[0].type, static_cast<unsigned>(52));
  EXPECT_EQ(kept_message_boxes()[1].text, "нельзя удалить стандарный элемент");
}

// Just the part after the last dot is replaced, so "a.b._fm" keeps its "a.b"; a name without a dot
// gets the ending added.
TEST(ImportedFormNameTest, TheLastDotGivesWayToFrm) {
  struct {
    const char* old_name;
    const char* form;
  } cases[] = {{"old.fm_", "old.frm"}, {"a.b._fm", "a.b.frm"}, {"plain", "plain.frm"}};
  for (const auto& c : cases) EXPECT_EQ(imported_form_name(c.old_name), c.form);
}

}  // namespace
}  // namespace report_test
