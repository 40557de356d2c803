// TChngDirFrm: the folder chooser of the services object (its "tchngdirfrm" template): the
// resulting path in Edit1, the folder list DirLstBox, OK and Cancel, centred on the main window.
// It opens on the parent of the start path (asking to create it when it is missing) and follows
// the rules of chng_dir_rules.h.
#ifndef BRZ_SHELL_CHNG_DIR_FORM_H_
#define BRZ_SHELL_CHNG_DIR_FORM_H_

#include <gtk/gtk.h>

#include <string>

#include "shell/chng_dir_rules.h"

inline constexpr char kChngDirAsk[] = "Directory not exist. Create?";
inline constexpr char kChngDirAskCaption[] = "Warning";

class TChngDirFrm {
 public:
  // The form over the owner (null: the main window) with the start path. A missing parent is
  // asked about: OK creates it with its parents, Cancel shows the home folder.
  TChngDirFrm(GtkWindow* owner, const std::string& start_path);
  ~TChngDirFrm();
  TChngDirFrm(const TChngDirFrm&) = delete;
  TChngDirFrm& operator=(const TChngDirFrm&) = delete;

  bool made() const { return window_ != nullptr; }
  void set_caption(const std::string& caption);
  // Runs the form modally; true when it ended with OK (the result then follows FormCloseQuery).
  bool run();
  const std::string& result() const { return result_; }
  // The folder the list was opened on.
  const std::string& shown_folder() const { return shown_; }

  // The handlers: a folder chosen in the list, and the close of the form with OK.
  void DirLstBoxChange(const std::string& folder);
  void FormCloseQuery();

  GtkWidget* window() const { return window_; }
  GtkEntry* edit() const { return edit_; }

 private:
  GtkBuilder* builder_ = nullptr;
  GtkWidget* window_ = nullptr;
  GtkEntry* edit_ = nullptr;
  GtkFileChooser* list_ = nullptr;
  std::string result_;
  std::string tail_;
  std::string shown_;
};

#endif  // BRZ_SHELL_CHNG_DIR_FORM_H_
