// TGetCopyDBFrm: the copy/download form of the services object (its "tgetcopydbfrm" template,
// caption "Progress...": "From:" and "To:" with the path labels Label3 and Label4, the bar PrgBar,
// Button1 "Cancel" that closes the form). It shows the program copy, a download while the file
// arrives, and the services' plain progress window; every change is painted at once.
#ifndef BRZ_SHELL_COPY_DB_FORM_H_
#define BRZ_SHELL_COPY_DB_FORM_H_

#include <gtk/gtk.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "online/copy_form.h"

class ExDBSet;

class TGetCopyDBFrm : public copy_form_abs {
 public:
  // The form over the owner (null: the main window); the block set (may be null) serves the
  // program copy's scan.
  TGetCopyDBFrm(GtkWindow* owner, ExDBSet* blocks);
  ~TGetCopyDBFrm() override;
  TGetCopyDBFrm(const TGetCopyDBFrm&) = delete;
  TGetCopyDBFrm& operator=(const TGetCopyDBFrm&) = delete;

  bool made() const { return window_ != nullptr; }

  // copy_form_abs.
  void show() override;
  void set_paths(const char* from, const char* to) override;
  void set_range(int64_t maximum, int64_t step) override;
  void step_by(int64_t amount) override;
  void close() override;
  // The bar's position (0..maximum).
  void set_position(int64_t position);

  // The program copy from the program folder into the target (made with its parents): 1 with the
  // program folder in *source_out, 0 without a block set or when the copy could not be made
  // (*failure says why).
  int copy_program(const char* target, const std::string& program_folder, std::string* source_out,
                   std::string* failure);
  // The download of the address into the folder (out_path gets the file's path): 1 on success, 0
  // on failure; with `show` the form is shown while the file arrives and a failure is shown in a
  // message box. Time-out in seconds.
  int CopyFileFromInet(char* out_path, size_t out_size, const char* target_folder, const char* address, bool show,
                       int timeout_seconds);

  GtkWidget* window() const { return window_; }
  std::string label_text(const char* name) const;
  double fraction() const;
  bool visible() const;

 private:
  void paint();

  GtkBuilder* builder_ = nullptr;
  GtkWidget* window_ = nullptr;
  ExDBSet* blocks_;
  int64_t maximum_ = 100;
  int64_t position_ = 0;
};

#endif  // BRZ_SHELL_COPY_DB_FORM_H_
