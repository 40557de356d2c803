// The report hosts of a run without a window.
#include "site/headless_reports.h"

#include <cstring>
#include <string>

#include "reports/setup_defaults.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/reporter_site.h"
#include "text/log_file.h"

// Runs print and export reports with the set-up dialogs answered in code. Both public calls go to
// report(), differing only in the print flag; it builds the request and gives run_site_report the
// runner whose run() supplies the answers. The name dialog is cancelled and the others get OK,
// even when the default layouts could not be made, which is only logged.
int32_t settings_dialog_runner::run(brz9_reporter_abs* reporter, const char* template_name, int32_t,
                                    report_name_choice*) {
  if (std::strcmp(template_name, "report_name") == 0) return kDialogCancel;
  // The print-manage dialog makes the default layouts that are missing when it opens.
  if (std::strcmp(template_name, "print_manage") == 0 && !ensure_default_layouts(reporter)) {
    Brz_WriteToLogFile("headless report: the default layouts cannot be made");
  }
  Brz_WriteToLogFile((std::string("headless report: the dialog ") + template_name + " answers OK").c_str());
  return kDialogOk;
}

void headless_report_window::export_report(const char* session, const char* request, bool online,
                                           const char* list_file, const char* list_order, const char* page) {
  report(false, session, request, online, list_file, list_order, page);
}

void headless_report_window::print_report(const char* session, const char* request, bool online,
                                          const char* list_file, const char* list_order, const char* page) {
  report(true, session, request, online, list_file, list_order, page);
}

// The run is counted before anything can fail, so the difference between the two counters is the
// number of failures: 3 run and 2 done means one failed.
void headless_report_window::report(bool print, const char* session, const char* request, bool online,
                                    const char* list_file, const char* list_order, const char* page) {
  ++run_;
  // With no application, or a site of another type, the pointer is null and is still passed on, so
  // the attempt counts as run.
  auto* site = application_ != nullptr ? dynamic_cast<brz9_2007*>(application_->site()) : nullptr;
  const site_report_request report =
      make_site_report_request(print, session, request, online, list_file, list_order, page);
  if (run_site_report(site, report, nullptr, &runner_, nullptr)) ++done_;
}
