// The set-up dialog frame through the fake window: pages and their buttons, validation on next,
// back and OK but never on tabs, the zoom buttons, Cancel, and the busy flag of the start.
#include "reports/brz9_rep_dialog.h"

#include <gtest/gtest.h>

#include "reports/tests/setup_test_window.h"

namespace report_test {
namespace {

// Drives the set-up frame with a dialog that logs the calls it gets and a fake window that
// delivers messages to it. Start sends the opening message, which binds the two; clicks and tabs
// then go through the frame, and the tests compare the logs, the page, the zoom and the state of
// the controls. Flags in the dialog decide whether validation and acceptance succeed, so a test
// can switch the outcome between two clicks.
constexpr int32_t kPage0[] = {100, 101, 0};
constexpr int32_t kPage1[] = {200, 0};
constexpr int32_t kPage2[] = {300, 0};

// Three pages; validation and acceptance as the test sets them.
class paged_dialog : public brz9_rep_DIALOG_process_abs {
 public:
  paged_dialog() : brz9_rep_DIALOG_process_abs(18, nullptr) {}
  void init_page(setup_dialog_window_abs*, int32_t page) override { inits.push_back(page); }
  void load_page(setup_dialog_window_abs*, int32_t page) override { loads.push_back(page); }
  int32_t last_page() override { return 2; }
  // The table of pointers is local, but the lists it points to are static, so the returned pointer
  // stays valid. The zero at the end marks the length, and the page must lie in 0 to 2, matching
  // last_page.
  const int32_t* page_controls(int32_t page) override {
    const int32_t* pages[] = {kPage0, kPage1, kPage2};
    return pages[page];
  }
  bool validate(setup_dialog_window_abs*, int32_t page) override {
    validated.push_back(page);
    return valid;
  }
  bool accept(setup_dialog_window_abs*, int32_t) override {
    ++accepts;
    return accepting;
  }
  intptr_t on_message(setup_dialog_window_abs*, uint32_t, uintptr_t wparam, intptr_t,
                      int32_t) override {
    // The low word of a command's wparam is the control id, which tells the test which command
    // came through.
    passed.push_back(low_word(wparam));
    return 1;
  }

  bool valid = true;
  bool accepting = true;
  int32_t accepts = 0;
  std::vector<int32_t> inits, loads, validated, passed;
};

class SetupFrameTest : public ::testing::Test {
 protected:
  void Start() {
    // The dialog travels as the lparam of the opening message; until then the window has no dialog
    // to hand messages to.
    window_.send(WM_INITDIALOG, 0, reinterpret_cast<intptr_t>(&dialog_));
  }
  paged_dialog dialog_;
  fake_dialog_window window_{"envelop", true};
};

TEST_F(SetupFrameTest, StartInitialisesAndLoadsEveryPageOnceAndShowsPageZero) {
  Start();
  // Page -1 stands for the dialog as a whole and comes first. Pages 0 to 2 follow, and showing
  // page 0 initialises it once more without loading it again.
  EXPECT_EQ(dialog_.inits, (std::vector<int32_t>{-1, 0, 1, 2, 0}));
  EXPECT_EQ(dialog_.loads, (std::vector<int32_t>{-1, 0, 1, 2}));
  EXPECT_EQ(window_.tabs.size(), 3u);
  EXPECT_EQ(dialog_.current_page(), 0);
  EXPECT_TRUE(window_.at(100).visible);
  EXPECT_FALSE(window_.at(200).visible);
  EXPECT_FALSE(window_.at(kZoomOutId).enabled);
  EXPECT_FALSE(dialog_.busy());
}

TEST_F(SetupFrameTest, BackAndNextFollowThePage) {
  Start();
  struct {
    int32_t page;
    bool back, next;
  } cases[] = {{0, false, true}, {1, true, true}, {2, true, false}};
  for (const auto& c : cases) {
    window_.tab(c.page);
    EXPECT_EQ(dialog_.current_page(), c.page);
    EXPECT_EQ(window_.at(kBackId).enabled, c.back) << c.page;
    EXPECT_EQ(window_.at(kNextId).enabled, c.next) << c.page;
    // Page controls are numbered by page: page 1 has 200 and page 2 has 300.
    EXPECT_EQ(window_.at(c.page * 100 + 100).visible, true);
  }
  EXPECT_FALSE(window_.at(100).visible);
  EXPECT_FALSE(window_.at(101).visible);
}

TEST_F(SetupFrameTest, AFailedValidationKeepsThePageAndTabsNeverValidate) {
  Start();
  dialog_.valid = false;
  window_.click(kNextId);
  EXPECT_EQ(dialog_.current_page(), 0);
  window_.tab(2);
  EXPECT_EQ(dialog_.current_page(), 2);
  // The single entry comes from the click on next at page 0; the jump to page 2 by tab added none.
  EXPECT_EQ(dialog_.validated, (std::vector<int32_t>{0}));
  window_.click(kBackId);
  EXPECT_EQ(dialog_.current_page(), 2);
  dialog_.valid = true;
  window_.click(kBackId);
  EXPECT_EQ(dialog_.current_page(), 1);
  window_.tab(7);  // out of range: ignored
  EXPECT_EQ(dialog_.current_page(), 1);
}

TEST_F(SetupFrameTest, OkValidatesThenAcceptsAndCancelEndsAtOnce) {
  Start();
  dialog_.valid = false;
  window_.click(kOkId);
  // A failed validation stops OK before accept is called, and a refused accept below leaves the
  // dialog open.
  EXPECT_EQ(dialog_.accepts, 0);
  EXPECT_EQ(window_.ended, 0);
  dialog_.valid = true;
  dialog_.accepting = false;
  window_.click(kOkId);
  EXPECT_EQ(dialog_.accepts, 1);
  EXPECT_EQ(window_.ended, 0);
  dialog_.accepting = true;
  window_.click(kOkId);
  EXPECT_EQ(window_.ended, kOkId);
  window_.click(kCancelId);
  EXPECT_EQ(window_.ended, kCancelId);
  // OK and Cancel are dealt with by the frame and do not reach on_message.
  EXPECT_TRUE(dialog_.passed.empty());
}

TEST_F(SetupFrameTest, ZoomStepsFromTheWholePageToTheLargestAndBack) {
  Start();
  EXPECT_EQ(dialog_.zoom(), 4);
  // Zoom counts downwards as the picture grows: six steps lead from 4 to -2, the largest.
  for (int i = 0; i < 6; ++i) window_.click(kZoomInId);
  EXPECT_EQ(dialog_.zoom(), -2);
  EXPECT_FALSE(window_.at(kZoomInId).enabled);
  EXPECT_EQ(window_.click(kZoomInId), 0);  // disabled
  window_.click(kZoomFullId);
  EXPECT_EQ(dialog_.zoom(), 0);
  EXPECT_FALSE(window_.at(kZoomFullId).enabled);
  EXPECT_TRUE(window_.at(kZoomInId).enabled);
  for (int i = 0; i < 4; ++i) window_.click(kZoomOutId);
  EXPECT_EQ(dialog_.zoom(), 4);
  EXPECT_FALSE(window_.at(kZoomOutId).enabled);
  EXPECT_TRUE(window_.at(kZoomFullId).enabled);
  // Six steps in, one jump to full size and four steps out make 11; the click on the disabled
  // button repaints nothing.
  EXPECT_EQ(window_.repaints, 11);
}

TEST_F(SetupFrameTest, OtherCommandsReachTheDialogOnlyWhenItIsNotFilling) {
  Start();
  window_.click(555);
  EXPECT_EQ(dialog_.passed, (std::vector<int32_t>{555}));
  // A dialog without the tab control has no pages and keeps its zoom buttons as they are.
  paged_dialog plain;
  fake_dialog_window bare("print_manage", false);
  bare.send(WM_INITDIALOG, 0, reinterpret_cast<intptr_t>(&plain));
  EXPECT_EQ(plain.inits, (std::vector<int32_t>{-1}));
  EXPECT_TRUE(bare.at(kZoomOutId).enabled);
  EXPECT_EQ(plain.current_page(), -1);
}

TEST(SetupDialogProcTest, MessagesBeforeTheStartGetZero) {
  fake_dialog_window window("report_name", false);
  // No opening message was sent, so even OK finds no dialog and must not end the window.
  EXPECT_EQ(brz9_rep_dialog_proc(&window, WM_COMMAND, make_wparam(kOkId, BN_CLICKED), 0), 0);
  EXPECT_EQ(window.ended, 0);
}

}  // namespace
}  // namespace report_test
