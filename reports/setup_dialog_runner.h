// setup_dialog_runner: the reporter's dialog runner over a dialog host: it makes the set-up object
// of the template on the reporter, makes it the current set-up dialog for the time of the modal
// run (the new-name dialog leaves the current one as it is) and restores the one before, and
// hands the new-name dialog's choice back. The host (the shell's GTK window, or a test's fake)
// shows the template and runs brz9_rep_dialog_proc on the object.
#ifndef BRZ_REPORTS_SETUP_DIALOG_RUNNER_H_
#define BRZ_REPORTS_SETUP_DIALOG_RUNNER_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "reports/brz9_rep_dialog.h"
#include "reports/report_seams.h"

class setup_dialog_host_abs {
 public:
  virtual ~setup_dialog_host_abs() = default;
  // Runs the template's dialog modally (WM_INITDIALOG with the object, then the user's events)
  // until it ends; gives its result, kDialogCancel when the template cannot be shown.
  virtual int32_t run_modal(const char* template_name, brz9_rep_DIALOG_process_abs* dialog) = 0;
};

class setup_dialog_runner : public report_dialog_runner {
 public:
  using factory = std::function<std::unique_ptr<brz9_rep_DIALOG_process_abs>(
      brz9_reporter_abs* reporter, int32_t mode)>;

  // The dialogs of every template, on the host (not owned).
  explicit setup_dialog_runner(setup_dialog_host_abs* host);

  // Adds (or replaces) the set-up object of a template.
  void add_dialog(const std::string& template_name, factory make);

  int32_t run(brz9_reporter_abs* reporter, const char* template_name, int32_t mode,
              report_name_choice* name) override;

 private:
  setup_dialog_host_abs* host_;
  std::map<std::string, factory> factories_;
};

#endif  // BRZ_REPORTS_SETUP_DIALOG_RUNNER_H_
