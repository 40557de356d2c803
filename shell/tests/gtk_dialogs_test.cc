// The dialogs' windows under a display: every template opens from its built-in text (by name
// without case) with its controls, and the message box answers the button pressed.
#include "shell/gtk_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include <filesystem>

#include "shell/tests/window_picture.h"
#include "shell/ui_templates.h"
#include "tools/tests/service_harness.h"

namespace {

// Real GTK windows are built from the templates and looked at through their builder ids, titles
// and saved pictures. The message box blocks until it is answered, so a timer started beforehand
// finds it among the top-level windows and presses No. GTK is initialised once for the suite, and
// each test stops at SetUp when there is no display.
class DialogsTest : public ::testing::Test {
 protected:
  // gtk_init_check reports a missing display as false, where gtk_init would end the whole test
  // program.
  static void SetUpTestSuite() { displayed_ = gtk_init_check(nullptr, nullptr); }
  void SetUp() override { ASSERT_TRUE(displayed_) << "no display: run the gui tests under xvfb-run -a"; }
  static bool displayed_;
};
bool DialogsTest::displayed_ = false;

TEST_F(DialogsTest, EveryTemplateOpensWithItsControls) {
  brz_test::TestFolder folder("gtk_dialogs");
  const struct {
    const char* name;
    std::vector<int> controls;
  } kCases[] = {
      {"BRZ_PROGRESS_FULL", {5002, 5003, 5004, 5005, 5006, 5007, 5008, 5009, 5010, 5011, 5012, 2}},
      {"brz_progress_brief1", {5001, 5004, 5012, 2}},
      {"Brz_Progress_Brief2", {5005, 5012, 2}},
      {"db_opening", {5001, 5005, 5012}},
      {"RTM_local", {5001, 5002, 5003, 5004, 5005, 5006, 5011, 5012, 1}},
      {"RTM_LOCAL_ERROR", {5011, 5012, 1}},
  };
  for (const auto& c : kCases) {
    // build_template returns the window and hands out the builder beside it. Both are released
    // below: the window by destroying it, the builder by dropping its reference.
    GtkBuilder* builder = nullptr;
    GtkWidget* window = build_template(c.name, &builder);
    ASSERT_NE(window, nullptr) << c.name;
    for (const int id : c.controls) {
      // Controls are looked up by the name control_name makes from the number, so a template that
      // lost a control fails with its name and number.
      EXPECT_NE(gtk_builder_get_object(builder, control_name(id).c_str()), nullptr) << c.name << " " << id;
    }
    gtk_widget_show_all(window);
    const std::string picture = folder / (std::string(c.name) + ".png");
    EXPECT_TRUE(SaveWindowPicture(window, picture)) << c.name;
    // The lower limit catches a picture file that exists but holds next to nothing.
    EXPECT_GT(std::filesystem::file_size(picture), 500u) << c.name;
    gtk_widget_destroy(window);
    g_object_unref(builder);
  }
  GtkBuilder* builder = nullptr;
  EXPECT_EQ(build_template("no_such_dialog", &builder), nullptr);
  // An unknown name must leave the builder null too, since there is then nothing to release.
  EXPECT_EQ(builder, nullptr);
}

TEST_F(DialogsTest, ProgressWindowShowsTheDialogsTexts) {
  gtk_progress_view view;
  brz_progress_dialog dialog(&view);
  cancel_copy cancel;
  ASSERT_TRUE(dialog.open(nullptr, "Copy", 1, &cancel, nullptr));
  dialog.set_text(5002, "Process");
  dialog.PROGRESS_BAR_SET_pos(40);
  GtkWidget* window = view.window();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "Copy");
  dialog.close();
  // Closing the dialog takes the window away, so the pointer read above must not be used after it.
  EXPECT_EQ(view.window(), nullptr);
}

// Presses the button of the first message dialog that shows.
gboolean PressNo(gpointer) {
  GList* windows = gtk_window_list_toplevels();
  for (GList* at = windows; at != nullptr; at = at->next) {
    if (GTK_IS_MESSAGE_DIALOG(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data))) {
      gtk_dialog_response(GTK_DIALOG(at->data), IDNO);
      // The list belongs to the caller but the windows in it do not, so g_list_free frees the list
      // alone. It is needed on both ways out.
      g_list_free(windows);
      return G_SOURCE_REMOVE;
    }
  }
  g_list_free(windows);
  return G_SOURCE_CONTINUE;
}

// Records the text and title of the first message dialog that shows, then presses its No.
gboolean ReadAndPressNo(gpointer shown) {
  GList* windows = gtk_window_list_toplevels();
  for (GList* at = windows; at != nullptr; at = at->next) {
    if (GTK_IS_MESSAGE_DIALOG(at->data) && gtk_widget_get_visible(GTK_WIDGET(at->data))) {
      gchar* text = nullptr;
      // g_object_get hands out a copy of the text, which g_free releases below; the window title
      // is not a copy and is not freed.
      g_object_get(at->data, "text", &text, nullptr);
      *static_cast<std::string*>(shown) = std::string(text != nullptr ? text : "") + "|" +
                                          gtk_window_get_title(GTK_WINDOW(at->data));
      g_free(text);
      gtk_dialog_response(GTK_DIALOG(at->data), IDNO);
      g_list_free(windows);
      return G_SOURCE_REMOVE;
    }
  }
  g_list_free(windows);
  // No dialog is up yet, so the timer tries again at its next tick.
  return G_SOURCE_CONTINUE;
}

TEST_F(DialogsTest, MessageBoxShowsCodePageAndUtf8TextsAlikeWithTheirLineBreaks) {
  // The engine's own boxes give Windows-1251 texts, the site's give the UTF-8 texts of its pages.
  const struct {
    const char* text;
    const char* caption;
  } kCases[] = {{"\xC2\xFB\xE9\xF2\xE8?", "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5"},
                {"Выйти?", "Внимание"},
                {"^Выйти?^^", "Внимание"}};
  // The first case holds the same words as the second, in Windows-1251 bytes. They begin with C2
  // FB, which cannot occur in valid UTF-8, and both must reach the window as the same text.
  for (const auto& one : kCases) {
    std::string shown;
    // The timer writes into this local string. That works because the message box returns only
    // after the timer has pressed No.
    g_timeout_add(50, &ReadAndPressNo, &shown);
    EXPECT_EQ(gtk_message_box(nullptr, one.text, one.caption, MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(shown, one.text[0] == '^' ? "\nВыйти?|Внимание" : "Выйти?|Внимание") << "'^' is a line break";
  }
}

TEST_F(DialogsTest, MessageBoxAnswersTheButtonPressed) {
  g_timeout_add(50, &PressNo, nullptr);
  EXPECT_EQ(gtk_message_box(nullptr, "\xC2\xFB\xE9\xF2\xE8?", "Caption", MB_YESNO | MB_ICONQUESTION), IDNO);
}

}  // namespace
