// The range dialog through the reporter's launcher, the runner and the fake window: positions
// shown from 1 and stored from 0, the kinds, print and export mode, and the destination file.
#include "reports/setup_range_dialog.h"

#include <gtest/gtest.h>

#include "reports/brz9_printer.h"
#include "reports/tests/report_test_support.h"
#include "reports/tests/setup_test_window.h"

namespace report_test {
namespace {

// Tests the dialog that chooses how much of a list is printed or exported and where the export
// goes. The setting "diapasone" holds a kind and two positions, each number written as the
// hexadecimal codes of its characters: 39 is "9", and 2D31 is "-1". The dialog shows positions
// counted from 1 and stores them counted from 0. Most tests go through the reporter's launcher;
// the one without a list sends the opening message to a window of its own.
class RangeDialogTest : public DialogRunTest {};

TEST_F(RangeDialogTest, PositionsShowFromOneAndOkCommitsThemFromZero) {
  // Kind 3, from 0 to 9. The script therefore sees button 3417 ticked and the numbers 1 and 10.
  job_->settings().set_text("diapasone", "exp_diap(33)zfrom(30)zto(39)");
  host_.add("proc_diapasone", [](fake_dialog_window& w) {
    EXPECT_EQ(w.utf8(3419), "1");
    EXPECT_EQ(w.utf8(3421), "10");
    EXPECT_TRUE(w.at(3417).checked);
    EXPECT_TRUE(w.at(3419).enabled);
    EXPECT_FALSE(w.at(3414).enabled);
    EXPECT_EQ(w.utf8(3403), "Печать");
    EXPECT_EQ(w.utf8(3406), "");  // the kind's radio text has an empty default
    EXPECT_EQ(w.utf8(3409), "\"текущий\" принтер");
    EXPECT_FALSE(w.at(3410).enabled);
    EXPECT_EQ(w.utf8(3412), "текущий список");
    EXPECT_EQ(w.utf8(kCaptionLineId), "Количество (диапазон) компаний");
    EXPECT_EQ(w.utf8(kOkId), "Выполнить");
    w.type(3419, "5");
    w.type(3421, "20");
    w.click(kOkId);
  });
  ASSERT_TRUE(reporter_->dlg_proc_diapasone(nullptr, kRangePrint));
  // 5 is stored as 4, the character code 34; 20 is stored as 19, the codes 31 and 39.
  EXPECT_EQ(Stored("diapasone"), "exp_diap(33)zfrom(34)zto(3139)");
  EXPECT_EQ(current_setup_dialog(), nullptr);
}

TEST_F(RangeDialogTest, TheWholeListDisablesTheRangeAndEmptyBoxesStoreMinusOne) {
  host_.add("proc_diapasone", [](fake_dialog_window& w) {
    w.pick(3415);
    EXPECT_FALSE(w.at(3419).enabled);
    EXPECT_TRUE(w.at(3415).checked);
    EXPECT_FALSE(w.at(3417).checked);
    // type works on a disabled edit too, so the texts can be changed while the range is off.
    w.type(3419, "");
    w.type(3421, "abc");
    w.click(kOkId);
  });
  ASSERT_TRUE(reporter_->dlg_proc_diapasone(nullptr, kRangePrint));
  // Kind 1 is the whole list. Neither "" nor "abc" holds a number, so each counts as 0, and taking
  // 1 off for the count from 0 gives -1.
  EXPECT_EQ(Stored("diapasone"), "exp_diap(31)zfrom(2D31)zto(2D31)");
}

TEST_F(RangeDialogTest, ExportNeedsADestinationAndABaseNameWithoutDotGetsTxt) {
  scripted_file_chooser files;
  // The empty path is a cancelled choice. The second has a dot in a folder name only, which must
  // not pass for an extension, so ".txt" is added.
  files.paths = {"", "/home/a.b/out"};
  host_.add("proc_diapasone", [](fake_dialog_window& w) {
    EXPECT_EQ(w.utf8(3403), "Экспорт");
    EXPECT_EQ(w.utf8(3408), "Файл");
    EXPECT_TRUE(w.at(3410).enabled);
    w.click(kOkId);  // the save dialog is cancelled: the dialog stays
    EXPECT_EQ(w.ended, 0);
    w.click(kOkId);
  });
  ASSERT_TRUE(reporter_->dlg_proc_diapasone(nullptr, kRangeExport));
  EXPECT_EQ(Stored("dst_file"), "/home/a.b/out.txt");
  // Each OK without a destination asks again: one request for the cancelled choice, one for the
  // accepted one.
  ASSERT_EQ(files.requests.size(), 2u);
  EXPECT_TRUE(files.requests[0].save);
  EXPECT_EQ(files.requests[0].title, "File");
  EXPECT_EQ(files.requests[0].filters[0].pattern, "*.txt");
}

TEST_F(RangeDialogTest, TheDestinationButtonShowsTheChosenPathAndCancelCommitsNothing) {
  scripted_file_chooser files;
  files.paths = {"/tmp/x/list.csv"};
  host_.add("proc_diapasone", [](fake_dialog_window& w) {
    w.click(3410);
    EXPECT_EQ(w.utf8(3409), "/tmp/x/list.csv");
    w.click(kCancelId);
  });
  EXPECT_FALSE(reporter_->dlg_proc_diapasone(nullptr, kRangeExport));
  // The path was shown in the window but not written to the settings file.
  EXPECT_EQ(Stored("dst_file"), "");
}

// Reports that there is no list, which leaves the current company as the one thing to offer.
class unnamed_reporter : public test_reporter {
 public:
  using test_reporter::test_reporter;
  bool has_list_name() override { return false; }
};

TEST_F(RangeDialogTest, WithoutAListOnlyTheCurrentCompanyIsOffered) {
  unnamed_reporter reporter(blocks_.get(), folder_);
  reporter.set_job(job_.get());
  job_->settings().set_text("diapasone", "exp_diap(32)zfrom(30)zto(30)");
  brz9_rep_SETUP_diapasone dialog(&reporter, kRangePrint);
  fake_dialog_window w("proc_diapasone", false);
  // No launcher or host is involved: the opening message is sent by hand with the dialog as its
  // parameter, as run_modal does.
  w.send(WM_INITDIALOG, 0, reinterpret_cast<intptr_t>(&dialog));
  EXPECT_TRUE(w.at(3414).enabled);
  // The stored kind 2 cannot be offered without a list, so the current company is ticked in its
  // place.
  EXPECT_TRUE(w.at(3414).checked);
  EXPECT_FALSE(w.at(3416).checked);
  EXPECT_FALSE(w.at(3415).enabled);
  EXPECT_EQ(w.utf8(3412), "");
  // The stored kind stays as it was.
  EXPECT_EQ(job_->settings().get_string("diapasone", 64, ""), "exp_diap(32)zfrom(30)zto(30)");
}

// Leading spaces are skipped and reading stops at the first character that is no digit, so "12,5"
// gives 12; a text without a number gives 0.
TEST(LeadingIntegerTest, ReadsTheNumberAtTheStart) {
  struct {
    const char* text;
    int32_t value;
  } cases[] = {{"12", 12}, {" 7x", 7}, {"-3", -3}, {"", 0}, {"abc", 0}, {"12,5", 12}};
  for (const auto& c : cases) EXPECT_EQ(leading_integer(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace report_test
