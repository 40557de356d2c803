// The progress dialogs: brz_progress_dialog, the receiver of a long operation's progress while its
// window is open (it replaces the current receiver and gives it back on close, so dialogs nest),
// and brz_progress_dialog_ex, which loads its caption and texts through the user's talk access.
// The dialog's logic is plain: the window itself is a progress_view_abs (GTK in the program, a
// recorder in the tests). Controls: group captions 5001-5003 (one blank each side), texts
// 5004-5011, the bar 5012, Cancel.
#ifndef BRZ_SHELL_BRZ_PROGRESS_DIALOG_H_
#define BRZ_SHELL_BRZ_PROGRESS_DIALOG_H_

#include <cstdint>
#include <string>

#include "online/progress_dialog.h"
#include "platform/sys_message.h"

class usr_TALK_access;

// The window of a progress dialog. Texts are UTF-8.
class progress_view_abs {
 public:
  virtual ~progress_view_abs() = default;
  // Makes the window of a template (found by name without case) over the parent; false when the
  // template is unknown or the window cannot be made. Cancel presses call the handler.
  virtual bool create(const std::string& template_name, WindowHandle parent, class brz_progress_dialog* handler) = 0;
  virtual void destroy() = 0;
  virtual void set_caption(const std::string& text) = 0;
  // Whether the template has the control (5001-5012; 2 is Cancel).
  virtual bool has_control(int id) = 0;
  virtual void set_control_text(int id, const std::string& text) = 0;
  virtual void set_bar(int percent) = 0;
  virtual void set_cancel_enabled(bool enabled) = 0;
  // Shows what is pending at once (repaints, handles waiting events) without waiting.
  virtual void pump() = 0;
};

inline constexpr int kProgressGroup1 = 5001;
inline constexpr int kProgressBar = 5012;
inline constexpr int kProgressCancel = 2;

class brz_progress_dialog : public SysMessage, public progress_dialog_abs {
 public:
  explicit brz_progress_dialog(progress_view_abs* view) : view_(view) {}
  ~brz_progress_dialog() override { close(); }

  // Opens the dialog (closing one still open): the template by name, else by type (1 full, 2
  // brief1, 3 brief2); the caption when given; becomes the current receiver; Cancel disabled
  // without a cancel object. False (receiver unchanged) when the window cannot be made.
  bool open(WindowHandle parent, const char* caption, int type, cancel_copy* cancel, const char* template_name);
  bool open(int type, const char* caption, cancel_copy* cancel) override {
    return open(nullptr, caption, type, cancel, nullptr);
  }
  // Destroys the window and gives the receiver back.
  void close() override;
  bool is_open() const { return open_; }

  // The text setters: 5001-5003 with one blank each side (an empty text as empty), 5004-5011 as
  // given. Texts are code-page bytes of the interface language.
  void set_text(int control, const char* text) override;
  void set_position(int percent) override { PROGRESS_BAR_SET_pos(percent); }
  // Every text 5001-5011 empty, the position 0.
  void clear() override;
  void pump_messages();

  // SysMessage: the process text into 5005, the action into 5006, the bar (only a changed one).
  void PROGRESS_BAR_PROCESS(const char* text) override { set_text(5005, text); }
  void PROGRESS_BAR_ACTION(const char* text) override { set_text(5006, text); }
  void PROGRESS_BAR_SET_pos(int percentage) override;

  // The Cancel button was pressed.
  void cancel_pressed();
  int last_position() const { return last_position_; }

 private:
  progress_view_abs* view_;
  SysMessage* previous_ = nullptr;
  cancel_copy* cancel_ = nullptr;
  bool open_ = false;
  int last_position_ = -1;
};

class brz_progress_dialog_ex : public brz_progress_dialog {
 public:
  brz_progress_dialog_ex(progress_view_abs* view, usr_TALK_access* talk) : brz_progress_dialog(view), talk_(talk) {}

  // Opens with the localised caption (id, language, default).
  bool open_localised(WindowHandle parent, const char* caption_id, uint8_t language, const char* default_caption,
                      int type, cancel_copy* cancel, const char* template_name);
  // Sets a control to a localised text (5002, 5003, 5004).
  void set_localised(int control, const char* id, uint8_t language, const char* default_text);
  void set_talk(usr_TALK_access* talk) { talk_ = talk; }

 private:
  // The text of an id, or the default without a talk access.
  std::string text_of(const char* id, uint8_t language, const char* default_text);

  usr_TALK_access* talk_;
};

// The folder's contents deleted with the brief dialog (caption " free..."): every entry whose
// name does not begin with ".", sub-folders first emptied, each path shown in 5005; links are
// removed, never followed. False when something could not be removed.
bool delete_folder_contents(progress_view_abs* view, WindowHandle parent, const char* folder);

// Copies source into target (written beside and renamed) in pieces of 1,024 bytes, reporting the
// amount to the current receiver (total = size + 1); every write is checked: a short write or a
// full disc gives false and leaves the target as it was.
bool copy_file_with_progress(const char* target, const char* source);

#endif  // BRZ_SHELL_BRZ_PROGRESS_DIALOG_H_
