// The envelope, labels and address-list dialogs through the reporter's launchers and the fake
// window: recipient items, check boxes and their edits, number edits, the preview's view per page,
// the envelope layouts' export, import and delete, and Cancel leaving every file as it was.
#include "reports/setup_postal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>

#include "reports/brz9_printer.h"
#include "reports/report_font_dialog.h"
#include "reports/tests/report_test_support.h"
#include "reports/tests/setup_test_window.h"

namespace report_test {
namespace {

// Drives the envelope, labels and address dialogs with scripted users and compares the layout
// files, the preview's position and the message boxes with what each action should leave behind.
// Envelope selects default_ru.env, queues the script and runs the launcher; the labels and address
// tests do the same steps themselves with their own layout and template name. Scripts run while
// the dialog is open, so current_setup_dialog() is asked for there. Has then searches the stored
// file once the dialog has ended.
class PostalDialogTest : public DialogRunTest {
 protected:
  // The line end is part of the match, so "rcpnt_order=" is found only when nothing follows the
  // equals sign. Either kind of line break will do.
  bool Has(const std::string& file, const std::string& line) const {
    return ReadFile(file).find(line + "\r\n") != std::string::npos ||
           ReadFile(file).find(line + "\n") != std::string::npos;
  }
  // Runs the envelope dialog on default_ru.env with the script; whether it ended with OK.
  bool Envelope(fake_dialog_host::script s) {
    // The layout must be selected first, as the dialog works on the job's current one.
    job_->select_layout("default_ru.env");
    host_.add("envelop", std::move(s));
    return reporter_->dlg_envelop(nullptr);
  }
};

// The chooser of a layout without a saved one shows the items the layout prints on the right,
// in their order; a move is saved with the new order on OK.
TEST_F(PostalDialogTest, TheItemsTheLayoutPrintsAreOnTheRightAndAMoveIsSavedOnOk) {
  ASSERT_TRUE(Envelope([](fake_dialog_window& w) {
    EXPECT_EQ(w.tabs, (std::vector<std::string>{"адрес получателя", "адрес отправителя",
                                                "расположение", "общие параметры", "управление"}));
    EXPECT_EQ(w.utf8(kOkId), "сохранить");
    EXPECT_EQ(w.utf8(kCaptionLineId), "Адреса на конверты (адрес получателя)");
    EXPECT_EQ(w.items_utf8(kRightListId), (std::vector<std::string>{"компания", "текст"}));
    EXPECT_EQ(w.items_utf8(kLeftListId), (std::vector<std::string>{"Ф.И.О.", "должность"}));
    w.at(kLeftListId).selected = 0;
    // The moved item goes to the end of the right list, and that place is its place in the printed
    // order.
    w.click(kOneRightId);
    EXPECT_EQ(w.items_utf8(kRightListId),
              (std::vector<std::string>{"компания", "текст", "Ф.И.О."}));
    w.click(kOkId);
  }));
  // The right-hand items come first in their new order, marked (r), then those left over, marked
  // (l). The order below lists the right-hand keys alone.
  EXPECT_TRUE(Has("default_ru.env", "saved_expr=coname(r);text(r);fio(r);titul(l)"));
  EXPECT_TRUE(Has("default_ru.env", "rcpnt_order=coname;text;fio"));
  EXPECT_EQ(ReadFile("default_ru.env").find("data="), std::string::npos);
}

// Moving every printed item back to the left leaves none on the right: the chooser's cleared
// list, not the layout's order, fills it again, and OK stores the empty order.
TEST_F(PostalDialogTest, TheLastPrintedItemMovedLeftLeavesTheOrderEmpty) {
  ASSERT_TRUE(Envelope([](fake_dialog_window& w) {
    for (int i = 0; i < 2; ++i) {
      // Index 0 both times: once the first item has gone, the second moves up into its place.
      w.at(kRightListId).selected = 0;
      w.click(kOneLeftId);
    }
    EXPECT_TRUE(w.items_utf8(kRightListId).empty());
    EXPECT_EQ(w.items_utf8(kLeftListId).size(), 4u);
    // Leaving the page and coming back fills the lists again, which is where the layout's own
    // order could wrongly return.
    w.tab(1);
    w.tab(0);
    EXPECT_TRUE(w.items_utf8(kRightListId).empty());
    w.click(kOkId);
  }));
  EXPECT_TRUE(Has("default_ru.env", "rcpnt_order="));
  // With nothing on the right the whole expression is empty; the four items on the left are not
  // written with (l).
  EXPECT_TRUE(Has("default_ru.env", "saved_expr="));
}

TEST_F(PostalDialogTest, CancelAfterChangesLeavesEveryFileAsItWas) {
  std::map<std::string, std::string> before = Files();
  scripted_file_chooser files;
  EXPECT_FALSE(Envelope([](fake_dialog_window& w) {
    w.at(kLeftListId).selected = 0;
    w.click(kOneRightId);
    w.toggle(2002);
    w.type(2003, "Адресат");
    w.tab(2);
    w.type(2203, "12,5");
    w.tab(3);
    w.choose(2505, 1);
    w.click(kCancelId);
  }));
  // The job is closed before the comparison, so that anything written on closing would show up as
  // a difference too.
  job_->close();
  EXPECT_EQ(Files(), before);
}

TEST_F(PostalDialogTest, CheckBoxesEnableTheirEditsAndNumbersKeepTwoDecimals) {
  ASSERT_TRUE(Envelope([](fake_dialog_window& w) {
    EXPECT_TRUE(w.at(2002).checked);
    EXPECT_TRUE(w.at(2003).enabled);
    w.toggle(2002);
    EXPECT_FALSE(w.at(2003).enabled);
    EXPECT_FALSE(w.at(2004).enabled);
    w.tab(2);
    // Reading stops at the comma, so "12,5" becomes 12 and is stored as 12.00; "abc" has no digits
    // at all and is stored as 0.00.
    w.type(2203, "12,5");
    w.type(2303, "abc");
    w.tab(3);
    w.type(3015, "220,5");  // the envelope size is kept as typed
    w.type(2503, "Бандероль");
    w.click(kOkId);
  }));
  // Box 2002, unticked above, is stored as 0.
  EXPECT_TRUE(Has("default_ru.env", "on_rcpnt_hdr=0"));
  EXPECT_TRUE(Has("default_ru.env", "sndr_left=12.00"));
  EXPECT_TRUE(Has("default_ru.env", "rcp_left=0.00"));
  EXPECT_TRUE(Has("default_ru.env", "labl_wdt=220,5"));
  EXPECT_TRUE(Has("default_ru.env", "common_text=" + cp1251("Бандероль")));
}

TEST_F(PostalDialogTest, EachPageSetsThePreviewsView) {
  ASSERT_TRUE(Envelope([&](fake_dialog_window& w) {
    const brz9_rep_DIALOG_process_abs* dialog = current_setup_dialog();
    float width = job_->printer().paper_width();
    float height = job_->printer().paper_height();
    float left = job_->layout().get_float("rcp_left", 0);
    float top = job_->layout().get_float("rcp_top", 0);
    EXPECT_EQ(dialog->zoom(), 0);
    // The position is the block's offset as a whole percentage of the paper, with the fraction cut
    // off: an offset of 80 on paper 210 wide would give 38.
    EXPECT_EQ(dialog->horizontal_position(), static_cast<int32_t>(left / width * 100));
    EXPECT_EQ(dialog->vertical_position(), static_cast<int32_t>(top / height * 100));
    // With an offset of 0 the check above would also pass for a view that had not been moved.
    EXPECT_GT(dialog->horizontal_position(), 0);
    // Next must set the view just as a click on the second tab does.
    w.click(kNextId);
    EXPECT_EQ(dialog->zoom(), 0);
    EXPECT_EQ(dialog->horizontal_position(),
              static_cast<int32_t>(job_->layout().get_float("sndr_left", 0) / width * 100));
    // The remaining pages concern no single address block, so they share one view: zoom 4, from
    // the left edge.
    for (int32_t page : {2, 3, 4}) {
      w.tab(page);
      EXPECT_EQ(dialog->zoom(), 4);
      EXPECT_EQ(dialog->horizontal_position(), 0);
    }
    // The loop ended on page 4, the last of the five, so there is nowhere further to go.
    EXPECT_FALSE(w.at(kNextId).enabled);
    w.click(kOkId);
  }));
}

TEST_F(PostalDialogTest, TheStandardEnvelopesCannotBeDeletedButAUsersCan) {
  WriteFile("usr_0000_ru.env", "[rpdata]\r\nbrz9_reporter=1\r\nlang=ru\r\nreport_name=x\r\n");
  reporter_->load_layout_lists();
  message_box_catcher boxes;
  // One answer for each click on 2706. Unlike the form dialog, this one keeps a standard layout
  // without a second message, so three clicks make three boxes.
  message_box_answers() = {IDYES, IDNO, IDYES};
  Envelope([&](fake_dialog_window& w) {
    w.tab(4);
    // Both indexes are looked up once and stay valid, because the list does not change until the
    // last click.
    int32_t standard = find_layout_entry(reporter_->layouts().envelopes, "default_ru.env");
    int32_t own = find_layout_entry(reporter_->layouts().envelopes, "usr_0000_ru.env");
    w.at(2702).selected = standard;
    w.click(2706);
    EXPECT_TRUE(std::filesystem::exists(Path("default_ru.env")));
    w.at(2702).selected = own;
    w.click(2706);  // No
    EXPECT_TRUE(std::filesystem::exists(Path("usr_0000_ru.env")));
    w.at(2702).selected = own;
    w.click(2706);
    EXPECT_FALSE(std::filesystem::exists(Path("usr_0000_ru.env")));
    EXPECT_EQ(w.items_utf8(2702).size(), 1u);
    w.click(kCancelId);
  });
  ASSERT_EQ(kept_message_boxes().size(), 3u);
  EXPECT_EQ(kept_message_boxes()[0].text, "Are yuo sure?");
  EXPECT_EQ(kept_message_boxes()[0].caption, "WARNING!");
}

TEST_F(PostalDialogTest, ImportTakesOnlyGoodEnvelopeFilesIntoTheWorkingFolder) {
  std::string other = folder_ + "/other";
  std::filesystem::create_directories(other);
  auto write = [](const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  };
  // This file carries the brz9_reporter=1 mark and is still refused, so the mark alone does not
  // make a file an envelope.
  write(other + "/user.ini", "[rpdata]\r\nbrz9_reporter=1\r\n");
  // The mark is right here but the column count is no number; the message must quote that line.
  write(other + "/broken.env", "[rpdata]\r\nbrz9_reporter=1\r\nlabl_cols=abc\r\n");
  write(other + "/good.env", "[rpdata]\r\nbrz9_reporter=1\r\nlang=ru\r\nreport_name=good\r\n");
  std::string user_ini = ReadFile("user.ini");
  message_box_catcher boxes;
  scripted_file_chooser files;
  files.paths = {other + "/user.ini", other + "/broken.env", other + "/good.env"};
  Envelope([&](fake_dialog_window& w) {
    w.tab(4);
    w.click(2705);
    w.click(2705);
    EXPECT_FALSE(std::filesystem::exists(Path("broken.env")));
    w.click(2705);
    // A successful import also makes the new file the current layout.
    EXPECT_STREQ(job_->layout_file(), "good.env");
    w.click(kCancelId);
  });
  EXPECT_EQ(ReadFile("user.ini"), user_ini);
  // The import copies the file unchanged, byte for byte.
  EXPECT_EQ(ReadFile("good.env"), ReadFile("other/good.env"));
  ASSERT_EQ(kept_message_boxes().size(), 2u);
  EXPECT_NE(kept_message_boxes()[0].text.find("user.ini"), std::string::npos);
  EXPECT_NE(kept_message_boxes()[1].text.find("labl_cols=abc"), std::string::npos);
  ASSERT_FALSE(files.requests.empty());
  EXPECT_EQ(files.requests[0].initial_folder, folder_);
  EXPECT_EQ(files.requests[0].title, "Choose file for envelope");
}

TEST_F(PostalDialogTest, ExportOutsideTheWorkingFolderKeepsEditingTheSameLayout) {
  scripted_file_chooser files;
  // The first target lies in a subfolder, the second in the working folder itself; the two are
  // treated differently.
  files.paths = {folder_ + "/pdf/copy.env", Path("mine.env")};
  Envelope([&](fake_dialog_window& w) {
    w.tab(3);
    w.type(2503, "first");
    w.tab(4);
    w.click(2704);
    EXPECT_STREQ(job_->layout_file(), "default_ru.env");
    // The text typed on page 3 is already in the exported copy, although OK has not been clicked.
    EXPECT_NE(ReadFile("pdf/copy.env").find("common_text=first"), std::string::npos);
    w.click(2704);
    // A layout exported into the working folder becomes the one being edited.
    EXPECT_STREQ(job_->layout_file(), "mine.env");
    w.click(kCancelId);
  });
  // The edit is kept in the original layout although the dialog ends with Cancel: by then it had
  // been stored.
  EXPECT_NE(ReadFile("default_ru.env").find("common_text=first"), std::string::npos);
}

// Stands in for the system's font dialog. It changes just the face and the weight, so every other
// field of the stored font shows what the button passed in and took back.
class bold_chooser : public report_font_chooser_abs {
 public:
  bool choose(WindowHandle, brz_font_record* font) override {
    std::strcpy(font->face, "DejaVu Serif");
    font->weight = 700;
    return true;
  }
};

TEST_F(PostalDialogTest, TheFontButtonWritesTheChosenFontAndShowsItsFace) {
  bold_chooser chooser;
  report_font_chooser_abs* before = SetReportFontChooser(&chooser);
  ASSERT_TRUE(Envelope([](fake_dialog_window& w) {
    w.tab(3);
    EXPECT_EQ(w.utf8(2606), "Courier");
    w.click(2607);
    EXPECT_EQ(w.utf8(2606), "DejaVu Serif");
    w.click(kOkId);
  }));
  SetReportFontChooser(before);
  // The fifth number is the chosen weight and the last field the chosen face; the rest come
  // through the chooser untouched.
  EXPECT_TRUE(Has("default_ru.env", "font=-13,0,0,0,700,0,0,0,0,3,2,1,34,DejaVu Serif"));
}

TEST_F(PostalDialogTest, LabelCountsAreNumbersAndTheBorderRedrawsThePreview) {
  job_->select_layout("default_ru.lbl");
  host_.add("labels", [&](fake_dialog_window& w) {
    EXPECT_EQ(w.tabs.size(), 4u);
    EXPECT_EQ(w.tabs[2], "размеры");
    EXPECT_EQ(w.utf8(kCaptionLineId), "Печать наклеек (адрес получателя)");
    EXPECT_EQ(current_setup_dialog()->zoom(), 0);
    w.tab(2);
    EXPECT_EQ(w.utf8(kCaptionLineId), "Печать наклеек (размеры)");
    EXPECT_EQ(w.utf8(3017), "2");  // as stored
    EXPECT_FALSE(w.at(3024).checked);
    w.type(3017, "3");
    // Counted just before the toggle, so that repaints caused by earlier steps do not matter.
    int32_t repaints = w.repaints;
    w.toggle(3024);
    EXPECT_EQ(w.repaints, repaints + 1);
    w.click(kOkId);
  });
  ASSERT_TRUE(reporter_->dlg_labels(nullptr));
  EXPECT_TRUE(Has("default_ru.lbl", "labl_cols=3.00"));
  EXPECT_TRUE(Has("default_ru.lbl", "on_border=1"));
  EXPECT_EQ(ReadFile("default_ru.lbl").find("data="), std::string::npos);
  // The count is stored as "3.00"; a printer made from the same job must read it back as the whole
  // number 3.
  brz9_PRINTER_labels printer(job_.get());
  EXPECT_EQ(printer.columns(), 3);
}

TEST_F(PostalDialogTest, TheAddressSheetOpensAtTheRecipientBlock) {
  job_->select_layout("default_ru.adr");
  host_.add("address", [&](fake_dialog_window& w) {
    const brz9_rep_DIALOG_process_abs* dialog = current_setup_dialog();
    EXPECT_EQ(dialog->zoom(), 0);
    // The recipient block is expected 80 from the left and 220 from the top, in the units of the
    // paper size. On paper of 210 by 297 that would be 38 and 74 percent.
    EXPECT_EQ(dialog->horizontal_position(),
              static_cast<int32_t>(80 / job_->printer().paper_width() * 100));
    EXPECT_EQ(dialog->vertical_position(),
              static_cast<int32_t>(220 / job_->printer().paper_height() * 100));
    EXPECT_EQ(w.tabs.size(), 4u);
    w.click(kOkId);
  });
  ASSERT_TRUE(reporter_->dlg_address(nullptr));
}

}  // namespace
}  // namespace report_test
