// The set-up dialogs' common part through the fake window: talk texts (Russian unchanged, other
// languages transliterated, group captions padded once), the two field lists and their saved
// list, the preview's scrolling and its positions on the paper.
#include "reports/brz9_rep_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "reports/brz9_printer.h"
#include "reports/print_device.h"
#include "reports/recording_dc.h"
#include "reports/setup_defaults.h"
#include "reports/setup_form.h"
#include "reports/setup_postal.h"
#include "reports/tests/report_test_support.h"
#include "reports/tests/setup_test_window.h"

namespace report_test {
namespace {

// A dialog of one page with the recipient field lists.
class lists_dialog : public brz9_rep_SETUP_lists_abs {
 public:
  using brz9_rep_SETUP_lists_abs::brz9_rep_SETUP_lists_abs;
  // The page number is ignored because there is just one set of lists. The string gives the fields
  // and their default order, which the tests see again in the left list.
  void init_page(setup_dialog_window_abs* window, int32_t) override {
    fill_field_lists(window, this, "fio;titul;coname;text");
  }
  void load_page(setup_dialog_window_abs*, int32_t) override {}
  bool validate(setup_dialog_window_abs*, int32_t) override { return true; }
  intptr_t on_message(setup_dialog_window_abs* window, uint32_t message, uintptr_t wparam,
                      intptr_t lparam, int32_t) override {
    // Reports whether the list command was handled, as the 1 or 0 a message result needs.
    return on_list_command(window, message, wparam, lparam, this) ? 1 : 0;
  }
};

class SetupTest : public ReportTest {
 protected:
  // Builds the objects without sending the opening message, so a test can prepare controls or call
  // the dialog directly before Start.
  void Open(usr_TALK_access* talk = nullptr) {
    reporter_ = std::make_unique<test_reporter>(blocks_.get(), folder_, talk);
    // The default layout files must exist before the job can select one of them below.
    ASSERT_TRUE(ensure_default_layouts(reporter_.get()));
    job_ = MakeJob(kPrintEnvelopes);
    ASSERT_TRUE(job_->select_layout("default_ru.env"));
    // The reporter gets its job before the dialog is made from it, as the dialog's preview and
    // saved lists work on that job.
    reporter_->set_job(job_.get());
    dialog_ = std::make_unique<lists_dialog>(reporter_.get());
  }
  void Start() { window_.send(WM_INITDIALOG, 0, reinterpret_cast<intptr_t>(dialog_.get())); }
  void TearDown() override {
    // The dialog goes first, while the reporter and job it works with still exist. The null check
    // covers a test that ended before the job was made.
    dialog_.reset();
    if (job_ != nullptr) job_->close();
    ReportTest::TearDown();
  }
  std::string Saved() { return job_->layout().get_string("saved_expr", 1024, ""); }
  std::string Order() { return job_->layout().get_string("rcpnt_order", 1024, ""); }

  std::unique_ptr<test_reporter> reporter_;
  std::unique_ptr<report_mission> job_;
  std::unique_ptr<lists_dialog> dialog_;
  fake_dialog_window window_{"envelop", false};
};

TEST_F(SetupTest, TalkTextsAreCopiedInRussianAndTransliteratedOtherwise) {
  fake_talk talk;
  // The number beside a text is its language code: a text marked 18 comes back unchanged, one
  // marked 5 is transliterated, although 18 is requested for both.
  talk.texts["ru_key"] = {cp1251("Печать"), 18};
  talk.texts["ua_key"] = {cp1251("Печать"), 5};
  talk.texts["grp"] = {cp1251("Отправитель"), 18};
  Open(&talk);
  EXPECT_EQ(utf8(dialog_->talk_text("ru_key", 18, "x")), "Печать");
  EXPECT_EQ(dialog_->talk_text("ua_key", 18, "x"), "Pechat");
  // A key that is in no table gives the caller's default back as it is.
  EXPECT_EQ(utf8(dialog_->talk_text("none", 18, cp1251("запас").c_str())), "запас");
  dialog_->set_text_by_key(&window_, 55, "grp", 18, "", true);
  EXPECT_EQ(window_.utf8(55), " Отправитель ");
  // The title gets a blank in front only, whereas the group caption above is padded on both sides.
  dialog_->set_text_by_key(&window_, kTitleId, "ru_key", 18, "", true);
  EXPECT_EQ(window_.utf8(kTitleId), " Печать");
  // A key the tables lack pads the template's text once, however often the page is filled.
  window_.at(56).template_text = " Шрифты ";
  for (int i = 0; i < 3; ++i) dialog_->set_control_text(&window_, 56, "missing", 18, true);
  EXPECT_EQ(window_.utf8(56), " Шрифты ");
  // A control the template lacks is skipped.
  window_.missing.insert(57);
  dialog_->set_text_by_key(&window_, 57, "ru_key", 18, "", false);
  EXPECT_EQ(window_.at(57).text, "");
}

TEST_F(SetupTest, WithoutTalkTablesEveryTextIsItsDefaultAndControlTextsStay) {
  Open();
  window_.at(56).text = "as shown";
  // Shown text and template differ on purpose: without talk tables the shown text must stay and
  // not be replaced by the template's.
  window_.at(56).template_text = "template";
  dialog_->set_control_text(&window_, 56, "key", 18, true);
  EXPECT_EQ(window_.utf8(56), "as shown");
  dialog_->set_caption(&window_, "key", 18, cp1251("Печать (выбор способа)").c_str());
  EXPECT_EQ(window_.utf8(kCaptionLineId), "Печать (выбор способа)");
  EXPECT_EQ(window_.utf8(kTitleId), "Печать (выбор способа)");
  // The frame's own texts, such as Cancel and next, are put in only by the opening message, hence
  // the late Start.
  Start();
  EXPECT_EQ(window_.utf8(kCancelId), "отказ");
  EXPECT_EQ(window_.utf8(kNextId), "далее >");
  EXPECT_EQ(window_.icon, "rpt_dlg_ico");
}

TEST_F(SetupTest, FieldListsStartLeftAndMovesKeepTheWholeOrder) {
  Open();
  Start();
  EXPECT_EQ(window_.items_utf8(kLeftListId),
            (std::vector<std::string>{"Ф.И.О.", "должность", "компания", "текст"}));
  EXPECT_TRUE(window_.items_utf8(kRightListId).empty());
  EXPECT_EQ(window_.at(kLeftListId).selected, 0);
  window_.at(kLeftListId).selected = 2;
  window_.click(kOneRightId);  // coname
  // With coname gone, text has moved up to index 2, so the same index now picks another field.
  window_.at(kLeftListId).selected = 2;
  window_.click(kOneRightId);  // text
  // The saved list names all four fields in order, each marked l or r for its side, so it can
  // restore both lists.
  EXPECT_EQ(Saved(), "fio(l);titul(l);coname(r);text(r)");
  EXPECT_EQ(window_.at(kLeftListId).selected, 1);  // the last of the two left
  // Index 1 on the right is text; moving it up swaps it with coname in the saved order as well.
  window_.at(kRightListId).selected = 1;
  window_.click(kFieldUpId);
  EXPECT_EQ(Saved(), "fio(l);titul(l);text(r);coname(r)");
  EXPECT_EQ(window_.items_utf8(kRightListId), (std::vector<std::string>{"текст", "компания"}));
  EXPECT_EQ(window_.at(kRightListId).selected, 0);  // the moved field stays selected
  // Back to the left: it returns to its old place there.
  window_.at(kRightListId).selected = 1;
  window_.click(kOneLeftId);
  EXPECT_EQ(window_.items_utf8(kLeftListId),
            (std::vector<std::string>{"Ф.И.О.", "должность", "компания"}));
  // Moving the only right field back clears the saved list: the next filling starts anew.
  window_.at(kRightListId).selected = 0;
  window_.click(kOneLeftId);
  EXPECT_EQ(Saved(), "");
  window_.click(kAllRightId);
  // The order is the default one again, with coname before text, which shows that the earlier swap
  // went away with the cleared list.
  EXPECT_EQ(Saved(), "fio(r);titul(r);coname(r);text(r)");
  window_.click(kAllLeftId);
  EXPECT_EQ(Saved(), "");
  // Without a selection nothing moves.
  window_.at(kRightListId).selected = -1;
  window_.click(kFieldDownId);
  EXPECT_EQ(Saved(), "");
}

TEST_F(SetupTest, FieldCaptionsOfTheDataSource) {
  Open();
  // Three sources in turn: a caption from the data source, the id itself where no caption is
  // found, and a caption for a recipient field.
  EXPECT_EQ(utf8(dialog_->field_caption_of("nm")), "Поле 1");
  EXPECT_EQ(utf8(dialog_->field_caption_of("prn_fio")), "prn_fio");
  EXPECT_EQ(utf8(dialog_->field_caption_of("titul")), "должность");
}

TEST_F(SetupTest, ScrollCodesMoveThePositionWithinTheRange) {
  Open();
  // Scroll messages sent through the window reach whichever dialog is set as current. The direct
  // on_hscroll calls in the loop do not show this; the window_.scroll calls after it do.
  set_current_setup_dialog(dialog_.get());
  // A line moves by 3 and a page by 20, held within 0 to 100: 50 becomes 47 or 70, 99 stops at 100
  // and 10 stops at 0. Dragging the thumb changes nothing until it is released at a position, and
  // the other codes are ignored with result 0.
  struct {
    int32_t start, code, thumb, expected;
    intptr_t result;
  } cases[] = {
      {99, SB_LINEDOWN, 0, 100, 1}, {10, SB_PAGEUP, 0, 0, 1},    {50, SB_LINEUP, 0, 47, 1},
      {50, SB_PAGEDOWN, 0, 70, 1},  {50, SB_THUMBTRACK, 80, 50, 0}, {50, SB_THUMBPOSITION, 80, 80, 1},
      {50, SB_ENDSCROLL, 0, 50, 0}, {50, SB_TOP, 0, 50, 0},
  };
  for (const auto& c : cases) {
    dialog_->scroll_preview_to(0, 0);
    // Start at the case's position through thumb positions, as the user would.
    dialog_->on_hscroll(&window_, make_wparam(SB_THUMBPOSITION, c.start));
    // Counted after the start position is set, so that only the scroll under test is measured: one
    // repaint for result 1, none for result 0.
    int32_t repaints = window_.repaints;
    EXPECT_EQ(dialog_->on_hscroll(&window_, make_wparam(c.code, c.thumb)), c.result);
    EXPECT_EQ(dialog_->horizontal_position(), c.expected) << c.code;
    EXPECT_EQ(window_.repaints, repaints + static_cast<int32_t>(c.result));
  }
  window_.scroll(false, SB_PAGEDOWN);
  // The loop left the vertical position at 0, so one page down gives 20.
  EXPECT_EQ(dialog_->vertical_position(), 20);
  EXPECT_EQ(window_.scroll_v, 20);
  set_current_setup_dialog(nullptr);
  window_.scroll(false, SB_PAGEDOWN);  // no set-up dialog runs: nothing
  EXPECT_EQ(dialog_->vertical_position(), 20);
}

TEST_F(SetupTest, ScrollingToABlockTakesItsPercentOfThePaper) {
  Open();
  float width = job_->printer().paper_width();
  float height = job_->printer().paper_height();
  ASSERT_GT(width, 0);
  // 80 of 210 is 38.1 percent, kept as 38, and half the height is 50. Scrolling to a block also
  // sets the zoom to 0, away from the whole-page view at 4.
  dialog_->scroll_preview_to(80.0f / 210.0f * width, height / 2);
  EXPECT_EQ(dialog_->zoom(), 0);
  EXPECT_EQ(dialog_->horizontal_position(), 38);
  EXPECT_EQ(dialog_->vertical_position(), 50);
  dialog_->reset_preview_view();
  EXPECT_EQ(dialog_->zoom(), 4);
  EXPECT_EQ(dialog_->horizontal_position(), 0);
}

TEST_F(SetupTest, MessageBoxTextsComeFromBothBuffers) {
  fake_talk talk;
  talk.texts["sure"] = {cp1251("Уверены?"), 18};
  talk.texts["warning"] = {cp1251("Внимание"), 5};
  Open(&talk);
  message_box_catcher boxes;
  // The answer is queued beforehand, because the call returns it at once in place of a user's
  // click.
  message_box_answers().push_back(IDNO);
  EXPECT_EQ(dialog_->message_box(&window_, "sure", 18, "", "warning", 18, "", MB_YESNO), IDNO);
  ASSERT_EQ(kept_message_boxes().size(), 1u);
  EXPECT_EQ(kept_message_boxes()[0].text, "Уверены?");
  // Text and caption are both needed in the same call, so the second lookup must not overwrite the
  // first. The differing languages make a mix-up visible: the text stays Cyrillic and the caption
  // is transliterated.
  EXPECT_EQ(kept_message_boxes()[0].caption, "Vnimaniye");
}

// The preview of a layout dialog draws what printing the sample record with the layout prints:
// the same text runs and frames in millimetres (the preview at 100 % from the top left, on a
// device of the paper's size; the envelope's outline and the other labels' frames are the
// preview's own).
TEST_F(SetupTest, ThePreviewIsThePrintoutOfTheSampleRecord) {
  set_print_device_finder(recording_finder);
  Open();
  struct {
    const char* layout;
    int32_t kind;
  } cases[] = {{"default_ru.env", kPrintEnvelopes}, {"default_ru.lbl", kPrintLabels},
               {"default_ru.frm", kPrintForms}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    // Assigning a new mission destroys the previous one, so the reporter has to be given the new
    // pointer before a dialog is made from it.
    job_ = std::make_unique<report_mission>(blocks_.get(), folder_.c_str());
    job_->open_settings();
    reporter_->set_job(job_.get());
    ASSERT_TRUE(job_->select_layout(c.layout));
    std::unique_ptr<brz9_rep_SETUP_abs> dialog;
    if (c.kind == kPrintEnvelopes) dialog = std::make_unique<brz9_rep_SETUP_envelop>(reporter_.get());
    if (c.kind == kPrintLabels) dialog = std::make_unique<brz9_rep_SETUP_labels>(reporter_.get());
    if (c.kind == kPrintForms) dialog = std::make_unique<brz9_rep_SETUP_form>(reporter_.get());
    // This also switches the zoom to 0, so the preview is drawn at full size and its positions can
    // be compared with the printout.
    dialog->scroll_preview_to(0, 0);
    float width = job_->printer().paper_width();
    float height = job_->printer().paper_height();
    print_recording().clear();
    print_recording().push_back({"preview", {recorded_page{}}, false});
    recording_dc window(width, height);
    // The window is as large as the paper in pixels, so nothing of the page falls outside it.
    dialog->draw_preview(brz_preview_window{print_pixels(width), print_pixels(height)}, &window);
    // A copy is kept, because the recording is cleared before the printout is made.
    std::vector<recorded_item> shown = print_recording()[0].pages[0].items;

    std::unique_ptr<brz9_PRINTER_abs> sample = make_printer(c.kind, job_.get());
    sample->make_sample_record(nullptr, 18);
    // One more than the sample size leaves room for the terminating zero.
    char line[brz9_PRINTER_abs::kSampleSize + 1];
    ASSERT_TRUE(sample->next_record(line, sizeof(line)));
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before print_file opens it.
    std::ofstream(Path("sample.txt"), std::ios::binary) << line << "\r\n";
    print_recording().clear();
    // A fresh printer reads the record from the file, so nothing set while making the sample can
    // influence the printout.
    std::unique_ptr<brz9_PRINTER_abs> printer = make_printer(c.kind, job_.get());
    ASSERT_TRUE(printer->print_file(Path("sample.txt").c_str()));
    ASSERT_FALSE(print_recording().empty());
    std::vector<recorded_item> printed = print_recording()[0].pages[0].items;

    // Turns each item other than a frame into its content and its start in tenths of a millimetre:
    // 11.5 and 11 become 115,110. Rounding hides tiny float differences, and comparing the lists
    // also checks number and order.
    auto texts = [](const std::vector<recorded_item>& items) {
      std::vector<std::string> out;
      for (const recorded_item& i : items) {
        if (i.kind != recorded_item::frame) {
          out.push_back(i.content + " " + std::to_string(std::lround(i.x1 * 10)) + "," +
                        std::to_string(std::lround(i.y1 * 10)));
        }
      }
      return out;
    };
    EXPECT_EQ(texts(shown), texts(printed));
    EXPECT_FALSE(texts(printed).empty());
    // The check runs one way: a printed frame must have a partner in the preview with all four
    // coordinates within 0.05 mm, while further frames in the preview are allowed.
    for (const recorded_item& frame : printed) {
      if (frame.kind != recorded_item::frame) continue;
      bool found = false;
      for (const recorded_item& other : shown) {
        found = found || (other.kind == recorded_item::frame && std::fabs(other.x1 - frame.x1) < 0.05f &&
                          std::fabs(other.y1 - frame.y1) < 0.05f && std::fabs(other.x2 - frame.x2) < 0.05f &&
                          std::fabs(other.y2 - frame.y2) < 0.05f);
      }
      EXPECT_TRUE(found) << frame.x1 << "," << frame.y1;
    }
    job_->close();
  }
  // The finder is global, so the PDF one is put back for the tests that follow.
  set_print_device_finder(pdf_folder_finder);
}

}  // namespace
}  // namespace report_test
