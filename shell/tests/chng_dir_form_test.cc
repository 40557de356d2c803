// The folder chooser's window under a display: a missing parent is asked about and made on OK
// (the home folder shown on Cancel), a folder chosen in the list and a typed path give the result
// by the form's rules, and Cancel ends it without one.
#include "shell/chng_dir_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sys_message.h"
#include "shell/tests/temporary_home.h"
#include "shell/tests/window_picture.h"
#include "tools/tests/service_harness.h"

namespace {

namespace fs = std::filesystem;

// The folder chooser is built on a real display with its question answered by a hook, which keeps
// the last question in g_asked and returns g_answer. The question comes while the form is being
// constructed, so the answer has to be set before that. The form is then used directly through its
// list handler, or run as a dialog whose button a timer presses.
std::string g_asked;
int g_answer = IDOK;

int RecordingBox(WindowHandle /*owner*/, const char* text, const char* caption, unsigned type) {
  // The mask keeps the bits that choose the buttons and drops the icon, so the text can be
  // compared with MB_OKCANCEL alone.
  g_asked = std::string(caption) + "|" + text + "|" + std::to_string(type & 0xF);
  return g_answer;
}

struct Press {
  GtkWidget* dialog;
  GtkEntry* edit;
  const char* typed;
  int response;
};

// run() does not return until a button is pressed, so the press comes from a timer inside its
// loop. The timer repeats until the dialog is visible, then types the text and answers once.
gboolean PressButton(gpointer data) {
  Press* press = static_cast<Press*>(data);
  if (!gtk_widget_get_visible(press->dialog)) return G_SOURCE_CONTINUE;
  if (press->typed != nullptr) gtk_entry_set_text(press->edit, press->typed);
  gtk_dialog_response(GTK_DIALOG(press->dialog), press->response);
  return G_SOURCE_REMOVE;
}

class ChngDirFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { displayed_ = gtk_init_check(nullptr, nullptr); }
  void SetUp() override {
    ASSERT_TRUE(displayed_) << "no display: run the gui tests under xvfb-run -a";
    previous_ = SetMessageBoxHook(&RecordingBox);
    g_asked.clear();
  }
  // The hook is global to the process, so it must not stay behind for the next test.
  void TearDown() override { SetMessageBoxHook(previous_); }

  static bool displayed_;
  MessageBoxHook previous_ = nullptr;
  brz_test::TestFolder folder_{std::string("chng_dir_form_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
};
bool ChngDirFormTest::displayed_ = false;

TEST_F(ChngDirFormTest, AMissingParentIsMadeOnOkAndTheResultFollowsTheListAndTheEdit) {
  g_answer = IDOK;
  const std::string parent = folder_ / "a/b";
  const std::string start = parent + "/Brazenhall";
  TChngDirFrm form(nullptr, start);
  ASSERT_TRUE(form.made());
  EXPECT_EQ(g_asked, std::string(kChngDirAskCaption) + "|" + kChngDirAsk + "|" + std::to_string(MB_OKCANCEL));
  EXPECT_TRUE(fs::is_directory(parent));
  EXPECT_EQ(form.shown_folder(), parent);
  EXPECT_EQ(std::string(gtk_entry_get_text(form.edit())), start);
  form.set_caption("Install into");
  gtk_widget_show_all(form.window());
  EXPECT_TRUE(SaveWindowPicture(form.window(), folder_ / "chng_dir_form.png"));

  // Choosing a folder in the list puts the start path's last part, "Brazenhall", behind the chosen
  // folder.
  form.DirLstBoxChange(folder_.path());
  EXPECT_EQ(std::string(gtk_entry_get_text(form.edit())), folder_ / "Brazenhall");
  EXPECT_EQ(form.result(), folder_ / "Brazenhall");

  // "/srv" does not hold "Brazenhall", so closing adds it. The struct lives on the stack, which is
  // enough because run() waits for the press.
  Press press{form.window(), form.edit(), "/srv", GTK_RESPONSE_OK};
  g_timeout_add(50, &PressButton, &press);
  ASSERT_TRUE(form.run());
  EXPECT_EQ(form.result(), "/srv/Brazenhall");
}

TEST_F(ChngDirFormTest, CancelOfTheQuestionShowsTheHomeFolder) {
  temporary_home home(folder_.path());
  fs::create_directories(folder_ / "home");
  g_answer = IDCANCEL;
  const std::string start = folder_ / "missing/Brazenhall";
  TChngDirFrm form(nullptr, start);
  ASSERT_TRUE(form.made());
  // With Cancel, not even the first missing folder of the path is made.
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  EXPECT_EQ(form.shown_folder(), folder_ / "home");

  Press press{form.window(), form.edit(), "/elsewhere", GTK_RESPONSE_CANCEL};
  g_timeout_add(50, &PressButton, &press);
  EXPECT_FALSE(form.run());
}

}  // namespace
