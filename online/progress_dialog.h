// The progress dialog of a long copy as the copies see it, and the cancel object it sets. The
// window's progress dialog implements it (and pumps the window's messages whenever it is told
// something, so that Cancel is seen between files); tests fake it.
#ifndef BRZ_ONLINE_PROGRESS_DIALOG_H_
#define BRZ_ONLINE_PROGRESS_DIALOG_H_

// Set by the dialog's Cancel button; asked by the copy between files.
class cancel_copy {
 public:
  void cancel() { cancelled_ = true; }
  bool cancelled() const { return cancelled_; }

 private:
  bool cancelled_ = false;
};

// Texts of the dialog's controls.
enum : int {
  kProgressWhat = 5002,       // what the lines below show ("файл", "исходный файл")
  kProgressTarget = 5003,     // caption of the second path
  kProgressAction = 5004,     // the action
  kProgressSource = 5005,     // the first path
  kProgressDestination = 5006,  // the second path
  kProgressFileSize = 5007,   // "file: ..."
  kProgressTotal = 5008,      // "total: ..."
};

// The dialog types: 1 is the full dialog with a Cancel button.
inline constexpr int kProgressFullDialog = 1;

class progress_dialog_abs {
 public:
  virtual ~progress_dialog_abs() = default;
  // Opens the dialog of that type over the window with the caption (code-page text of the
  // language); Cancel sets `cancel`. False when it cannot be shown.
  virtual bool open(int type, const char* caption, cancel_copy* cancel) = 0;
  // Empties every control.
  virtual void clear() = 0;
  // Sets a control's text (a code-page text of language 18).
  virtual void set_text(int control, const char* text) = 0;
  // Sets the bar to a percentage 0..100.
  virtual void set_position(int percent) = 0;
  virtual void close() = 0;
};

#endif  // BRZ_ONLINE_PROGRESS_DIALOG_H_
