// The window bridge over a recording window: the address box's model, navigation and the
// localised message box.
#include "shell/brz9_win_shell.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/tests/recording_views.h"
#include "site/engine_front.h"

namespace {

// The bridge between the site and the window is run with an engine that was not started, and what
// reaches the window is recorded as lines of text. Each call on the bridge should leave one such
// line, in order, or none when there is no page to go to. Message boxes go through a replaceable
// hook, and progress goes to a recording view, so nothing is drawn.
class recording_window : public shell_window_abs {
 public:
  void enable_controls() override { calls.push_back("enable"); }
  void disable_controls() override { calls.push_back("disable"); }
  void show_addresses(const address_list& list) override {
    // The line holds the item count and the selected index: an empty list gives "show 0 -1".
    calls.push_back("show " + std::to_string(list.items().size()) + " " + std::to_string(list.selected()));
  }
  void load_address(const std::string& address) override { calls.push_back("load " + address); }
  WindowHandle handle() override { return nullptr; }
  std::vector<std::string> calls;
};

std::vector<std::string> g_boxes;
int AnswerNo(WindowHandle, const char* text, const char* caption, unsigned type) {
  g_boxes.push_back(std::string(caption) + "|" + text + "|" + std::to_string(type));
  return IDNO;
}

TEST(WindowBridge, WithoutAnEngineItRelaysToTheWindowAndUsesTheDefaults) {
  recording_window window;
  recording_progress_view view;
  engine_front engine;
  brz9_win_shell bridge(&window, &engine, &view);
  bridge.disable_controls();
  bridge.enable_controls();
  bridge.refill_address_list();
  bridge.select_address(nullptr);
  bridge.navigate("brz://brazenhall.invalid/x?a=b");
  bridge.go_home();  // no page: nowhere
  EXPECT_EQ(window.calls, (std::vector<std::string>{"disable", "enable", "show 0 -1", "show 0 -1",
                                                     "load brz://brazenhall.invalid/x?a=b"}));
  // The former hook is kept and put back, since the hook outlives this test.
  MessageBoxHook before = SetMessageBoxHook(&AnswerNo);
  EXPECT_EQ(bridge.message_box("exit_now", 18, "^Quit?^^", "warning", 18, "Warning", MB_YESNO | MB_ICONQUESTION),
            IDNO);
  SetMessageBoxHook(before);
  ASSERT_EQ(g_boxes.size(), 1u);
  // Each '^' arrives as a line break, and 36 is MB_YESNO (4) plus MB_ICONQUESTION (32).
  EXPECT_EQ(g_boxes[0], "Warning|\nQuit?\n\n|36");
  bridge.progress_open("on_db_progr", 2, "Initialising...", "db_opening");
  EXPECT_EQ(view.templates, std::vector<std::string>{"db_opening"});
  EXPECT_EQ(view.caption, "Initialising...");
  bridge.progress_close();
  EXPECT_FALSE(view.open);
  // Without a template name the number decides: 2 here gives the template that the dialog itself
  // opens for 3.
  bridge.progress_open("x", 2, "Caption", nullptr);
  EXPECT_EQ(view.templates.back(), "brz_progress_brief2");
  bridge.progress_close();
}

}  // namespace
