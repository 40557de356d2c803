// Tests of the headless receiver, the progress percentage and the message box hook.
#include "platform/sys_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps every percentage shown.
class PositionRecorder : public SysMessage {
 public:
  // Only the display step is replaced; the base class still works out the percentage from total
  // and current amount and decides when to call this.
  void PROGRESS_BAR_SET_pos(int percentage) override { shown.push_back(percentage); }
  std::vector<int> shown;
};

// Holds the texts as strings of its own, so they can be checked after the hook's caller has let
// its pointers go.
struct HookCall {
  WindowHandle owner;
  std::string text;
  std::string caption;
  unsigned type;
};
// The hook is a plain function with no context argument, so its record has to be global; a test
// clears it before use.
std::vector<HookCall> g_hook_calls;

int RecordingHook(WindowHandle owner, const char* text, const char* caption, unsigned type) {
  g_hook_calls.push_back({owner, text, caption, type});
  // No plain OK box can give this answer, so a caller that receives it from MB_OK knows it came
  // from the hook.
  return IDRETRY;
}

}  // namespace

TEST(SysMessageTest, DefaultAnswerFollowsButtonSetAndDefaultButton) {
  struct Case {
    unsigned type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_ICONWARNING | MB_TASKMODAL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SYSTEMMODAL, IDNO},
      {MB_YESNO | MB_ICONWARNING, IDYES},  // type 52
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_YESNO | MB_DEFBUTTON3, IDYES},  // no third button: the first one
      {0xF, IDOK},                       // unknown button set
  };
  for (const Case& c : cases) EXPECT_EQ(MessageBoxDefaultAnswer(c.type), c.answer) << c.type;
}

TEST(SysMessageTest, HeadlessMessageBoxWritesToStandardError) {
  testing::internal::CaptureStderr();
  int answer = SysMessageBox(nullptr, "Fatal!\nline two", "Error!", MB_YESNO | MB_DEFBUTTON2);
  // Without a hook the caption comes first, then the text, each ended by a line break; the default
  // button supplies the answer.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error!\nFatal!\nline two\n");
  EXPECT_EQ(answer, IDNO);
}

TEST(SysMessageTest, StopMessageGoesThroughTheInstalledHook) {
  g_hook_calls.clear();
  EXPECT_EQ(SetMessageBoxHook(RecordingHook), nullptr);
  // Its address serves merely as an owner that is not null.
  int window = 0;
  current_SysMessage()->StopMessage(nullptr, "Restore error!\nLabel not found!");
  current_SysMessage()->StopMessage(&window, "x");
  EXPECT_EQ(SysMessageBox(nullptr, "t", "c", MB_OK), IDRETRY);
  EXPECT_EQ(SetMessageBoxHook(nullptr), RecordingHook);
  ASSERT_EQ(g_hook_calls.size(), 3u);
  EXPECT_EQ(g_hook_calls[0].owner, nullptr);
  EXPECT_EQ(g_hook_calls[0].text, "Restore error!\nLabel not found!");
  EXPECT_EQ(g_hook_calls[0].caption, "");
  EXPECT_EQ(g_hook_calls[0].type, MB_OK | MB_ICONWARNING | MB_TASKMODAL);
  EXPECT_EQ(g_hook_calls[1].owner, &window);
  // With an owner window the box is no longer task modal; that flag is added only when the owner
  // is null.
  EXPECT_EQ(g_hook_calls[1].type, MB_OK | MB_ICONWARNING);
}

TEST(SysMessageTest, BaseReceiverPrintsProgressToStandardError) {
  testing::internal::CaptureStderr();
  SysMessage* base = current_SysMessage();
  base->PROGRESS_BAR_ACTION("merge");
  base->ProgressMessage(nullptr, "Converted - 3");
  base->PROGRESS_BAR_PROCESS("open all tables...");
  base->PROGRESS_BAR_PROCESS(" - OK\r\n");
  base->PROGRESS_BAR_SET_total(4);
  base->PROGRESS_BAR_SET_cur(1);
  // ProgressMessage adds no line end, so the next text follows directly. The percentage starts a
  // new line: 1 of 4 is 25%.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "\nmerge\nConverted - 3open all tables... - OK\r\n\n25%");
}

TEST(SysMessageTest, CurrentReceiverCanBeReplacedAndRestored) {
  SysMessage* base = current_SysMessage();
  ASSERT_NE(base, nullptr);
  PositionRecorder recorder;
  // Null stands for the base receiver, both as the former value returned here and as the argument
  // that brings it back. The recorder lives on the stack, so it must be replaced before the test
  // returns.
  EXPECT_EQ(set_current_SysMessage(&recorder), nullptr);
  EXPECT_EQ(current_SysMessage(), &recorder);
  EXPECT_EQ(set_current_SysMessage(nullptr), &recorder);
  EXPECT_EQ(current_SysMessage(), base);
}

TEST(SysMessageTest, PercentageIsShownOnlyWhenItChanges) {
  PositionRecorder r;
  r.PROGRESS_BAR_SET_total(3);
  // With a total of 3, the amounts 0, 1, 2 and 3 give 0, 33, 66 and 100, rounded down. The
  // repeated 0 and 2 show nothing new, and 9 is capped at 100, which is already shown.
  for (uint64_t cur : {0u, 0u, 1u, 2u, 2u, 3u, 9u}) r.PROGRESS_BAR_SET_cur(cur);
  EXPECT_EQ(r.shown, (std::vector<int>{0, 33, 66, 100}));
  r.PROGRESS_BAR_SET_total(3);  // a new total shows the same percentage again
  r.PROGRESS_BAR_SET_cur(3);
  EXPECT_EQ(r.shown.back(), 100);
  EXPECT_EQ(r.shown.size(), 5u);
}

TEST(SysMessageTest, ZeroTotalCountsAsOneAndHugeAmountsDoNotOverflow) {
  PositionRecorder r;
  r.PROGRESS_BAR_SET_total(0);
  r.PROGRESS_BAR_SET_cur(5);
  // The total counts as 1, so 5 would be 500 percent and is capped at 100.
  EXPECT_EQ(r.shown, (std::vector<int>{100}));
  r.PROGRESS_BAR_SET_total(UINT64_MAX);
  // Half of the odd maximum is rounded down, which leaves it just under 50 percent, hence 49.
  // Multiplying such an amount by 100 first would overflow 64 bits.
  r.PROGRESS_BAR_SET_cur(UINT64_MAX / 2);
  r.PROGRESS_BAR_SET_cur(UINT64_MAX);
  EXPECT_EQ(r.shown, (std::vector<int>{100, 49, 100}));
}
