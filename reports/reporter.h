// brz9_reporter_abs: the reporter of one request: the launchers of the set-up dialogs (through
// the dialog runner), the new user layouts, and the export and print runs with their progress
// window. The site's data source (brz9_2007_reporter) derives from it.
#ifndef BRZ_REPORTS_REPORTER_H_
#define BRZ_REPORTS_REPORTER_H_

#include <cstdint>
#include <string>

#include "platform/sys_message.h"
#include "reports/layout_lists.h"
#include "reports/report_data.h"
#include "reports/report_seams.h"

class report_mission;

// The run states.
inline constexpr int32_t kRunWorking = 1;
inline constexpr int32_t kRunFinished = 4;
// Highest number of a new user layout.
inline constexpr int32_t kMaxLayoutNumber = 16000;

class brz9_reporter_abs : public brz9_report_data_abs {
 public:
  using brz9_report_data_abs::brz9_report_data_abs;

  // The dialog runner and the progress window (not owned; null: no dialogs, headless progress).
  void set_dialog_runner(report_dialog_runner* runner) { runner_ = runner; }
  void set_progress(report_progress_abs* progress) { progress_ = progress; }

  virtual bool dlg_export(WindowHandle owner);
  virtual bool dlg_print_manage(WindowHandle owner);
  virtual bool dlg_envelop(WindowHandle owner);
  virtual bool dlg_labels(WindowHandle owner);
  virtual bool dlg_address(WindowHandle owner);
  virtual bool dlg_form(WindowHandle owner);
  virtual bool dlg_proc_diapasone(WindowHandle owner, int32_t mode);
  virtual bool dlg_report_name(WindowHandle owner, uint8_t* language, std::string* name);
  virtual bool new_envelope_layout(WindowHandle owner);
  virtual bool new_form_layout(WindowHandle owner);

  // Set the job, run the export or print-manage dialog, clear the job; true on OK.
  bool setup_export(WindowHandle owner, report_mission* job);
  bool setup_print(WindowHandle owner, report_mission* job);
  // The runs; true when everything they did succeeded (the progress shows which texts).
  bool run_export(WindowHandle owner, report_mission* job);
  bool run_print(WindowHandle owner, report_mission* job);

  // Makes the missing default layouts of every language and lists the layouts of the working
  // folder for the current layout language (all languages when it is 0).
  void load_layout_lists();
  const layout_lists& layouts() const { return layouts_; }

  int32_t run_state() const { return run_state_; }
  // Finishes the run (the progress window's OK).
  void finish_run() { run_state_ = kRunFinished; }

 protected:
  // Runs a dialog; with `commit` the job is committed on OK (a failed save is shown and logged).
  bool launch(WindowHandle owner, const char* template_name, int32_t mode, bool commit);
  report_progress_abs* open_progress(WindowHandle owner, const char* title);
  void wait_progress(report_progress_abs* progress);
  // Shows the texts (Russian defaults) separated by two CR LF, with an extra line.
  void show(report_progress_abs* progress, std::initializer_list<const BuiltInText*> texts,
            const std::string& extra = "");

 private:
  bool new_layout(WindowHandle owner, const char* extension, const char* settings_key);

  layout_lists layouts_;
  report_dialog_runner* runner_ = nullptr;
  report_progress_abs* progress_ = nullptr;
  headless_report_progress headless_;
  int32_t run_state_ = 0;
};

// The export settings text of a print run: layout type 1, one row per company, no names line, no
// quotes, text code 1, a tab delimiter, no size limit, over the fields joined by "|".
std::string print_export_settings(const std::string& fields);

// Copies the file to the destination: written beside it under a temporary name, every write
// checked, then renamed over it. False (nothing left beside it) on failure.
bool copy_to_destination(const char* source, const char* destination);

// Adds the name of a ticked company box to the marked items (at most 1023 characters, names
// separated by ";"); a name that does not fit is logged and left out. False then.
bool add_marked_item(std::string* items, const char* name);

#endif  // BRZ_REPORTS_REPORTER_H_
