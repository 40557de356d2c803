// brz9_2007_reporter: the site's reporter of one print or export request: the data source over the
// open database (its field walk, keys and captions, the current list's name) with the marked
// company boxes of the request, and the export of the chosen companies into a temporary file
// (through the site's export, or the on-line service). run_site_report performs one report as the
// window bridge asks it: reporter, job, set-up dialog, run.
#ifndef BRZ_SITE_REPORTER_SITE_H_
#define BRZ_SITE_REPORTER_SITE_H_

#include <cstdint>
#include <string>

#include "reports/reporter.h"

class brz9_2007;
class DecodInput;

class brz9_2007_reporter : public brz9_reporter_abs {
 public:
  static constexpr size_t kRequestTextSize = 64;

  // REQUIRES: the site has a request user; both outlive the reporter. The request's ticked company
  // boxes ("CoCHC..." = "on") become the marked items.
  brz9_2007_reporter(brz9_2007* site, bool online, const char* session, const char* list_name,
                     const char* list_order, int32_t list_page, const DecodInput* request);

  uint8_t set_language(uint8_t language) override;
  // "ru,en".
  void get_languages(std::string* out) override { *out = "ru,en"; }
  bool first_field(int32_t* field) override;
  bool next_field(int32_t* field) override;
  int32_t field_by_name(const char* key) override;
  const char* field_name(int32_t field) override;
  bool field_caption(int32_t field, uint8_t* language, std::string* out) override;
  // On-line: the service's export into a temporary file; else the site's export of the request's
  // list and order. False (the module's messages cleared) on failure.
  bool export_to_temp(const char* temp_folder, std::string* path, const char* export_settings,
                      const char* range_settings) override;
  bool has_list_name() override { return true; }
  // Language 18, "текущий список".
  void list_name(uint8_t* language, std::string* out) override;
  // The user's data language.
  uint8_t output_language() override;

  const std::string& marked_items() const { return marked_; }
  const std::string& session() const { return session_; }
  const std::string& list_file() const { return list_name_; }
  const std::string& list_order() const { return list_order_; }
  int32_t list_page() const { return list_page_; }
  bool online() const { return online_; }

 private:
  brz9_2007* site_;
  bool online_;
  std::string session_;
  std::string list_name_;
  std::string list_order_;
  int32_t list_page_;
  std::string marked_;
};

// One report a window asks for.
struct site_report_request {
  bool print = false;          // print, else export
  bool online = false;         // the "_Online" commands
  std::string session;         // SSr
  std::string request;         // the request text (URL-encoded fields)
  std::string list_name;       // CHFL
  std::string list_order;      // LORD ("def" when empty)
  int32_t list_page = 0;       // CLPg
};

// The request of the window bridge's print or export call (null texts empty, the page a number).
site_report_request make_site_report_request(bool print, const char* session, const char* request, bool online,
                                             const char* list_file, const char* list_order, const char* page);

// The window's set-up dialogs and progress window of the reports, installed by the shell (null:
// none: without dialogs nothing is run, without a progress window the run logs). Each setter gives
// the one installed before.
report_dialog_runner* SetWindowReportDialogs(report_dialog_runner* runner);
report_progress_abs* SetWindowReportProgress(report_progress_abs* progress);
report_dialog_runner* WindowReportDialogs();
report_progress_abs* WindowReportProgress();

// Makes the reporter and a job on the user's block set and folder, runs the export or print-manage
// dialog through the runner (null: none, nothing is run) and, on OK, the run with the progress
// (null: headless); closes the job without commit. True when a run ran and succeeded.
bool run_site_report(brz9_2007* site, const site_report_request& report, WindowHandle owner,
                     report_dialog_runner* runner, report_progress_abs* progress);

#endif  // BRZ_SITE_REPORTER_SITE_H_
