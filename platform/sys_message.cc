// The headless receiver and message box: both write to standard error; a shell replaces them.
#include "platform/sys_message.h"

#include <atomic>
#include <cstdio>

namespace {

// Routes warnings and progress through two atomic pointers, one to a message box hook and one to a
// receiver, each with a fallback when null. A warning goes from the receiver through SysMessageBox
// to the hook or to standard error. Progress amounts become percentages that reach the virtual
// display method only when they change.
std::atomic<MessageBoxHook> g_message_box_hook{nullptr};
std::atomic<SysMessage*> g_current{nullptr};

SysMessage& BaseReceiver() {
  static SysMessage base;
  return base;
}

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

int MessageBoxDefaultAnswer(unsigned type) {
  static const int kButtons[][3] = {
      {IDOK, 0, 0}, {IDOK, IDCANCEL, 0}, {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, 0}, {IDRETRY, IDCANCEL, 0},
  };
  // The low four bits pick the row and bits 8 to 11 the column: MB_YESNO with MB_DEFBUTTON2 is
  // 0x104, row 4, column 1, so IDNO.
  unsigned set = type & 0xFu;
  if (set >= sizeof(kButtons) / sizeof(kButtons[0])) return IDOK;
  unsigned index = (type >> 8) & 0xFu;
  // A default button the set does not have falls back to the first one: MB_OK with MB_DEFBUTTON2
  // gives IDOK.
  if (index >= 3 || kButtons[set][index] == 0) index = 0;
  return kButtons[set][index];
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) { return g_message_box_hook.exchange(hook); }

int SysMessageBox(WindowHandle owner, const char* text, const char* caption, unsigned type) {
  // Loaded once, so that the pointer tested is the one called even if another thread swaps the
  // hook in between.
  MessageBoxHook hook = g_message_box_hook.load();
  if (hook != nullptr) return hook(owner, text, caption, type);
  if (caption != nullptr && caption[0] != '\0') std::fprintf(stderr, "%s\n", caption);
  std::fprintf(stderr, "%s\n", OrEmpty(text));
  std::fflush(stderr);
  return MessageBoxDefaultAnswer(type);
}

void SysMessage::StopMessage(WindowHandle owner, const char* text) {
  SysMessageBox(owner, text, "", MB_OK | MB_ICONWARNING | (owner == nullptr ? MB_TASKMODAL : 0u));
}

void SysMessage::ProgressMessage(WindowHandle, const char* text) {
  std::fprintf(stderr, "\n%s", OrEmpty(text));
  std::fflush(stderr);
}

void SysMessage::PROGRESS_BAR_ACTION(const char* text) {
  std::fprintf(stderr, "\n%s", OrEmpty(text));
  std::fflush(stderr);
}

void SysMessage::PROGRESS_BAR_PROCESS(const char* text) {
  std::fprintf(stderr, "%s", OrEmpty(text));
  std::fflush(stderr);
}

void SysMessage::PROGRESS_BAR_SET_pos(int percentage) {
  std::fprintf(stderr, "\n%d%%", percentage);
  std::fflush(stderr);
}

void SysMessage::PROGRESS_BAR_SET_total(uint64_t total) {
  // A total of at least 1 keeps the division in PROGRESS_BAR_SET_cur defined.
  total_ = total == 0 ? 1 : total;
  // No percentage can be 101, so the next amount is shown even when it is 0%.
  last_shown_ = 101;
}

void SysMessage::PROGRESS_BAR_SET_cur(uint64_t current) {
  // The limit keeps the percentage within 0 to 100; 2 of 3 gives 66.
  current_ = current > total_ ? total_ : current;
  // Widened so that amounts near 2^64 cannot overflow the product.
  int percentage = static_cast<int>(static_cast<unsigned __int128>(current_) * 100u / total_);
  if (percentage == last_shown_) return;
  last_shown_ = percentage;
  PROGRESS_BAR_SET_pos(percentage);
}

SysMessage* current_SysMessage() {
  SysMessage* receiver = g_current.load();
  return receiver != nullptr ? receiver : &BaseReceiver();
}

SysMessage* set_current_SysMessage(SysMessage* receiver) { return g_current.exchange(receiver); }
