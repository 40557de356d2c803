// The print-manage dialog through the reporter's set-up of a print run: a fresh "reporter.ini",
// the layout language with all languages, the kinds and their layouts, the nested layout and
// range dialogs, OK and Cancel.
#include "reports/setup_print_manage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "reports/brz9_printer.h"
#include "reports/tests/report_test_support.h"
#include "reports/tests/setup_test_window.h"

namespace report_test {
namespace {

using PrintManageTest = DialogRunTest;

// Sets up a print run with a scripted user, who picks what to print, in which language and with
// which layout. setup_print opens "print_manage" first; its OK leads on to the range dialog
// "proc_diapasone", and only when that ends with OK too does the set-up succeed. Scripts are
// queued by template name, so a test adds one for each dialog it expects, and host_.opened tells
// which ones really came up and in what order.
TEST_F(PrintManageTest, AFreshSettingsFileChoosesTheFirstFormInTheInterfaceLanguage) {
  host_.add("print_manage", [&](fake_dialog_window& w) {
    EXPECT_TRUE(w.at(kPrintForms).checked);
    EXPECT_FALSE(w.at(kPrintEnvelopes).checked);
    EXPECT_EQ(w.at(3302).selected, 0);
    EXPECT_TRUE(w.at(3302).enabled);
    // Only the list of the chosen kind can be used: forms are on, so the envelope list is off.
    EXPECT_FALSE(w.at(1004).enabled);
    EXPECT_EQ(w.items_utf8(1010), (std::vector<std::string>{"Russian", "English", "all languages"}));
    EXPECT_EQ(w.at(1010).selected, 0);
    EXPECT_EQ(w.utf8(kTitleId), " Печать (выбор способа)");
    EXPECT_STREQ(job_->layout_file(), "default_ru.frm");
    // The script has done nothing yet, so this repaint comes from opening the dialog: the preview
    // shows the layout straight away.
    EXPECT_GT(w.repaints, 0);
    w.click(kCancelId);
  });
  EXPECT_FALSE(reporter_->setup_print(nullptr, job_.get()));
}

TEST_F(PrintManageTest, AllLanguagesStoreDashesAndNameEveryLayoutWithItsLanguage) {
  host_.add("print_manage", [&](fake_dialog_window& w) {
    // Index 2 is "all languages", which is stored as "--" and read back as language 0.
    w.choose(1010, 2);
    EXPECT_EQ(job_->settings().get_string("used_Lang", 8, ""), "--");
    EXPECT_EQ(reporter_->layout_language(), 0);
    std::vector<std::string> envelopes = w.items_utf8(1004);
    EXPECT_NE(std::find(envelopes.begin(), envelopes.end(), "конверт (Russian)"), envelopes.end());
    EXPECT_EQ(envelopes.size(), 2u);
    // Changing the language fills the lists again, and the selection must survive that.
    EXPECT_EQ(w.at(1010).selected, 2);
    w.click(kCancelId);
  });
  reporter_->setup_print(nullptr, job_.get());
}

TEST_F(PrintManageTest, LabelsDisableTheLayoutListsAndNewMakesNothing) {
  host_.add("print_manage", [&](fake_dialog_window& w) {
    // The fake window does not group radio buttons: pick ticks one and leaves the others, so the
    // old kind is unticked by hand.
    w.at(kPrintForms).checked = false;
    w.pick(kPrintLabels);
    EXPECT_FALSE(w.at(1004).enabled);
    EXPECT_FALSE(w.at(3302).enabled);
    EXPECT_FALSE(w.at(2703).enabled);
    EXPECT_STREQ(job_->layout_file(), "default_ru.lbl");
    w.at(2703).enabled = true;  // even when clicked, "new" does nothing for labels
    w.click(2703);
    w.click(kCancelId);
  });
  reporter_->setup_print(nullptr, job_.get());
  // A new layout would have asked for its name in a "report_name" dialog; none was opened.
  EXPECT_EQ(host_.opened, (std::vector<std::string>{"print_manage"}));
}

TEST_F(PrintManageTest, OkStoresTheKindAndLayoutAndTheRangeDialogCommitsThem) {
  host_.add("print_manage", [&](fake_dialog_window& w) {
    w.at(kPrintForms).checked = false;
    w.pick(kPrintEnvelopes);
    EXPECT_TRUE(w.at(1004).enabled);
    w.choose(1004, 0);
    w.click(kOkId);
    // OK only marks the window as ended. The script runs on to its end, and the range dialog opens
    // after that.
    EXPECT_EQ(w.ended, kOkId);
  });
  host_.add("proc_diapasone", [&](fake_dialog_window& w) {
    EXPECT_EQ(w.utf8(3406), "");  // the kind's talk text, without tables: its empty default
    EXPECT_EQ(current_setup_dialog()->last_page(), -1);
    w.click(kOkId);
  });
  ASSERT_TRUE(reporter_->setup_print(nullptr, job_.get()));
  std::string stored = ReadFile("reporter.ini");
  EXPECT_NE(stored.find("what_print=1003"), std::string::npos) << stored;
  EXPECT_NE(stored.find("envelop_file=default_ru.env"), std::string::npos) << stored;
  // Once both dialogs have closed, no dialog is left as the current one.
  EXPECT_EQ(current_setup_dialog(), nullptr);
}

TEST_F(PrintManageTest, OkWithoutAKindDoesNothingAndCancelLeavesEveryFileAsItWas) {
  // Done before the snapshot, so that whatever loading the lists does to the folder is not taken
  // for a change made by the dialog.
  reporter_->load_layout_lists();
  std::map<std::string, std::string> before = Files();
  host_.add("print_manage", [&](fake_dialog_window& w) {
    w.pick(kPrintEnvelopes);
    w.choose(1010, 1);
    // With no kind ticked, OK has nothing to print and must leave the dialog open, which ended ==
    // 0 shows.
    for (int32_t kind : {kPrintEnvelopes, kPrintLabels, kPrintAddresses, kPrintForms}) {
      w.at(kind).checked = false;
    }
    w.click(kOkId);
    EXPECT_EQ(w.ended, 0);
    w.click(kCancelId);
  });
  EXPECT_FALSE(reporter_->setup_print(nullptr, job_.get()));
  job_->close();
  EXPECT_EQ(Files(), before);
}

TEST_F(PrintManageTest, TheSetUpButtonOpensTheKindsDialogAndRestoresTheCurrentDialog) {
  // Shared by both scripts: the first sets it before its click opens the nested dialog, the second
  // compares with it.
  brz9_rep_DIALOG_process_abs* manage = nullptr;
  host_.add("print_manage", [&](fake_dialog_window& w) {
    manage = current_setup_dialog();
    w.at(kPrintForms).checked = false;
    w.pick(kPrintEnvelopes);
    // The nested dialog runs from start to end inside this click, so the next line already sees
    // the state after it closed.
    w.click(1008);
    EXPECT_EQ(current_setup_dialog(), manage);
    w.click(kCancelId);
  });
  host_.add("envelop", [&](fake_dialog_window& w) {
    EXPECT_NE(current_setup_dialog(), manage);
    EXPECT_STREQ(job_->layout_file(), "default_ru.env");
    w.click(kCancelId);
  });
  reporter_->setup_print(nullptr, job_.get());
  EXPECT_EQ(host_.opened, (std::vector<std::string>{"print_manage", "envelop"}));
}

}  // namespace
}  // namespace report_test
