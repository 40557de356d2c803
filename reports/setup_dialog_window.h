// setup_dialog_window_abs: the window a set-up dialog drives, reached by control id (the ids of
// the dialog templates; -1 is the window itself), and the messages and notification codes its
// events carry (the values of the Windows dialog messages the dialogs were written for). The
// shell gives a GTK window over the template of the same name; tests give a fake window.
// Texts cross the window as single-byte code-page texts of a language; the window shows them in
// its own encoding and gives typed texts back in the language asked.
#ifndef BRZ_REPORTS_SETUP_DIALOG_WINDOW_H_
#define BRZ_REPORTS_SETUP_DIALOG_WINDOW_H_

#include <cstdint>
#include <string>

#include "platform/sys_message.h"

class print_dc;

// Messages.
inline constexpr uint32_t WM_PAINT = 0x000F;
inline constexpr uint32_t WM_NOTIFY = 0x004E;
inline constexpr uint32_t WM_INITDIALOG = 0x0110;
inline constexpr uint32_t WM_COMMAND = 0x0111;
inline constexpr uint32_t WM_HSCROLL = 0x0114;
inline constexpr uint32_t WM_VSCROLL = 0x0115;
// Notification codes of WM_COMMAND (high word of wparam) and of WM_NOTIFY.
inline constexpr int32_t BN_CLICKED = 0;
inline constexpr int32_t CBN_SELCHANGE = 1;
inline constexpr int32_t LBN_SELCHANGE = 1;
inline constexpr int32_t EN_CHANGE = 0x0300;
inline constexpr int32_t TCN_SELCHANGE = -551;
// Scroll codes (low word of the wparam of WM_HSCROLL and WM_VSCROLL).
inline constexpr int32_t SB_LINEUP = 0;
inline constexpr int32_t SB_LINEDOWN = 1;
inline constexpr int32_t SB_PAGEUP = 2;
inline constexpr int32_t SB_PAGEDOWN = 3;
inline constexpr int32_t SB_THUMBPOSITION = 4;
inline constexpr int32_t SB_THUMBTRACK = 5;
inline constexpr int32_t SB_TOP = 6;
inline constexpr int32_t SB_BOTTOM = 7;
inline constexpr int32_t SB_ENDSCROLL = 8;

// The wparam of a command or scroll event: the low word and the high word.
inline uintptr_t make_wparam(int32_t low, int32_t high) {
  return (static_cast<uintptr_t>(static_cast<uint16_t>(high)) << 16) | static_cast<uint16_t>(low);
}
inline int32_t low_word(uintptr_t wparam) { return static_cast<int32_t>(wparam & 0xFFFF); }
inline int32_t high_word(uintptr_t wparam) { return static_cast<int32_t>((wparam >> 16) & 0xFFFF); }

// What the lparam of WM_NOTIFY points at.
struct dialog_notify {
  int32_t id = 0;
  int32_t code = 0;
};

// What the lparam of the preview's WM_PAINT points at: the context drawn into and the size of
// the preview in pixels.
struct preview_paint {
  print_dc* dc = nullptr;
  int32_t width = 0;
  int32_t height = 0;
};

// Control ids every set-up dialog shares.
inline constexpr int32_t kTitleId = -1;
inline constexpr int32_t kOkId = 1;
inline constexpr int32_t kCancelId = 2;
inline constexpr int32_t kTabsId = 9999;
inline constexpr int32_t kCaptionLineId = 9901;
inline constexpr int32_t kPreviewId = 9998;
inline constexpr int32_t kNextId = 9902;
inline constexpr int32_t kBackId = 9903;
inline constexpr int32_t kZoomInId = 9905;
inline constexpr int32_t kZoomOutId = 9906;
inline constexpr int32_t kZoomFullId = 9907;

class setup_dialog_window_abs {
 public:
  virtual ~setup_dialog_window_abs() = default;

  // The window as an owner of message boxes and of the dialogs it opens.
  virtual WindowHandle handle() = 0;
  // The object the dialog procedure keeps with the window.
  virtual void set_user_data(void* data) = 0;
  virtual void* user_data() = 0;

  virtual bool has_control(int32_t id) = 0;
  // The control's text (the title for -1) in the language's code page, at most `characters`.
  virtual std::string text(int32_t id, uint8_t language, size_t characters) = 0;
  virtual void set_text(int32_t id, const std::string& text, uint8_t language) = 0;
  // The text of the control as the template gives it, blanks around it trimmed, in the language.
  virtual std::string template_text(int32_t id, uint8_t language) = 0;
  // A path: file-system bytes, shown as they are.
  virtual void set_path(int32_t id, const std::string& path) = 0;
  virtual bool checked(int32_t id) = 0;
  virtual void set_check(int32_t id, bool on) = 0;
  virtual void enable(int32_t id, bool on) = 0;
  virtual void show(int32_t id, bool on) = 0;
  // Brings the control to the top of the others.
  virtual void raise(int32_t id) = 0;

  // List boxes and drop-down lists.
  virtual void clear_items(int32_t id) = 0;
  virtual void add_item(int32_t id, const std::string& text, uint8_t language) = 0;
  virtual int32_t item_count(int32_t id) = 0;
  // The selected item, -1 for none; -1 selects none.
  virtual int32_t selected(int32_t id) = 0;
  virtual void select(int32_t id, int32_t index) = 0;

  // The tab control 9999: a tab inserted at the index, the selected tab.
  virtual void insert_tab(int32_t index, const std::string& text, uint8_t language) = 0;
  virtual int32_t selected_tab() = 0;
  virtual void select_tab(int32_t index) = 0;

  // The window's small icon, by its resource name.
  virtual void set_icon(const char* name) = 0;
  // The preview 9998: its scroll bars over 0..100, their positions, a repaint done at once.
  virtual void set_scroll_ranges(int32_t low, int32_t high) = 0;
  virtual void set_scroll_positions(int32_t horizontal, int32_t vertical) = 0;
  virtual void repaint_preview() = 0;

  // Ends the modal run with the result.
  virtual void end(int32_t result) = 0;
};

#endif  // BRZ_REPORTS_SETUP_DIALOG_WINDOW_H_
