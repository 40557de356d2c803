// The process-wide receiver of warnings and progress (SysMessage) and the message box. The shell
// installs its own receiver and message box hook; without them both write to standard error and
// every message box answers with its default button.
#ifndef BRZ_PLATFORM_SYS_MESSAGE_H_
#define BRZ_PLATFORM_SYS_MESSAGE_H_

#include <cstdint>

// An owner window as the shell knows it; null means no window.
using WindowHandle = void*;

// Message box types: one button set, plus an icon, a default button and a modality.
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
  MB_SYSTEMMODAL = 0x1000,
  MB_TASKMODAL = 0x2000,
};

// Message box answers: the button pressed.
enum : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
};

// Shows a message box; gives the button pressed. The installed hook does it when there is one;
// else the caption and text go to standard error and the answer is the default button of the type.
int SysMessageBox(WindowHandle owner, const char* text, const char* caption, unsigned type);

// The default button of a message box type (IDOK for MB_OK, IDNO for MB_YESNO|MB_DEFBUTTON2...).
int MessageBoxDefaultAnswer(unsigned type);

// The shell's message box. Gives the previous hook; null removes the hook.
using MessageBoxHook = int (*)(WindowHandle owner, const char* text, const char* caption, unsigned type);
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// The receiver. The base class is the headless one: it writes to standard error.
class SysMessage {
 public:
  SysMessage() = default;
  virtual ~SysMessage() = default;
  SysMessage(const SysMessage&) = delete;
  SysMessage& operator=(const SysMessage&) = delete;

  // A warning meant for the user, in a message box owned by the window (task-modal without one).
  virtual void StopMessage(WindowHandle owner, const char* text);
  // Sets the window's text to a progress line and shows it at once.
  virtual void ProgressMessage(WindowHandle window, const char* text);
  // Shows the current action of a long operation (the base prints a new line and the text).
  virtual void PROGRESS_BAR_ACTION(const char* text);
  // Appends the text to the process text of a long operation (the base prints the text).
  virtual void PROGRESS_BAR_PROCESS(const char* text);
  // Shows the progress as a percentage (the base prints a new line and "<n>%").
  virtual void PROGRESS_BAR_SET_pos(int percentage);

  // Sets the total of the progress (0 counts as 1) and forces the next display.
  void PROGRESS_BAR_SET_total(uint64_t total);
  // Sets the current amount (limited to the total); shows the percentage, rounded toward zero,
  // through PROGRESS_BAR_SET_pos when it differs from the last one shown.
  void PROGRESS_BAR_SET_cur(uint64_t current);

 private:
  uint64_t total_ = 1;
  uint64_t current_ = 0;
  int last_shown_ = 101;
};

// The current receiver; never null (the base receiver when none is set).
SysMessage* current_SysMessage();
// Makes the receiver current (null: the base receiver again); gives the one set before (null when
// that was the base receiver). The caller keeps ownership and resets it before destroying it.
SysMessage* set_current_SysMessage(SysMessage* receiver);

#endif  // BRZ_PLATFORM_SYS_MESSAGE_H_
