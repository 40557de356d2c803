// The reporter's dialog runner.
#include "reports/setup_dialog_runner.h"

#include "reports/setup_export.h"
#include "reports/setup_form.h"
#include "reports/setup_name_dialog.h"
#include "reports/setup_postal.h"
#include "reports/setup_print_manage.h"
#include "reports/setup_range_dialog.h"
#include "text/log_file.h"

namespace {

// Connects template names to factories that build set-up dialogs, and runs the requested dialog on
// a host. The constructor registers the built-in dialogs, and run looks one up, creates it for
// this call and returns the host's result.
template <typename T>
setup_dialog_runner::factory plain() {
  return [](brz9_reporter_abs* reporter, int32_t) { return std::make_unique<T>(reporter); };
}

}  // namespace

setup_dialog_runner::setup_dialog_runner(setup_dialog_host_abs* host) : host_(host) {
  add_dialog("proc_diapasone", [](brz9_reporter_abs* reporter, int32_t mode) {
    // Any mode other than kRangeExport is treated as the print range.
    return std::make_unique<brz9_rep_SETUP_diapasone>(
        reporter, mode == kRangeExport ? kRangeExport : kRangePrint);
  });
  add_dialog("report_name", plain<brz9_rep_SETUP_report_name>());
  add_dialog("export", plain<brz9_rep_SETUP_export>());
  add_dialog("print_manage", plain<brz9_rep_SETUP_print_manage>());
  add_dialog("envelop", plain<brz9_rep_SETUP_envelop>());
  add_dialog("labels", plain<brz9_rep_SETUP_labels>());
  add_dialog("address", plain<brz9_rep_SETUP_address>());
  add_dialog("form", plain<brz9_rep_SETUP_form>());
}

void setup_dialog_runner::add_dialog(const std::string& template_name, factory make) {
  // Adding a name again replaces its factory, so a built-in dialog can be swapped after
  // construction.
  factories_[template_name] = std::move(make);
}

int32_t setup_dialog_runner::run(brz9_reporter_abs* reporter, const char* template_name,
                                 int32_t mode, report_name_choice* name) {
  auto found = factories_.find(template_name);
  // An unknown template or a null host is logged and reported as Cancel, so callers treat it like
  // a dismissed dialog.
  if (found == factories_.end() || host_ == nullptr) {
    Brz_WriteToLogFile((std::string("no set-up dialog for the template ") + template_name).c_str());
    return kDialogCancel;
  }
  std::unique_ptr<brz9_rep_DIALOG_process_abs> dialog = found->second(reporter, mode);
  auto* naming = dynamic_cast<brz9_rep_SETUP_report_name*>(dialog.get());
  brz9_rep_DIALOG_process_abs* before = current_setup_dialog();
  // The name dialog does not become the current one, so a dialog already open beneath it keeps
  // that role.
  if (naming == nullptr) set_current_setup_dialog(dialog.get());
  int32_t result = host_->run_modal(template_name, dialog.get());
  // Restoring the earlier dialog makes nested runs work and stops the current pointer from
  // outliving this dialog.
  set_current_setup_dialog(before);
  if (result == kDialogOk && naming != nullptr && name != nullptr) {
    name->language = naming->chosen_language();
    name->name = naming->name();
  }
  return result;
}
