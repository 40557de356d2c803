// Print and export without a window (the driver): a window bridge whose report hosts run the site's
// reports with every set-up dialog answered OK, so that the choices already in the user's
// "reporter.ini" (what_print, diapasone, export_setup, dst_file, the layouts) stand as the dialogs'
// choices, and the progress goes to the log. Its other operations do nothing.
#ifndef BRZ_SITE_HEADLESS_REPORTS_H_
#define BRZ_SITE_HEADLESS_REPORTS_H_

#include <cstdint>

#include "engine/win_shell.h"
#include "reports/report_seams.h"

class brz9_2007_main;

// OK for every dialog (the print-manage dialog first makes the default layouts that are missing,
// as it does when it opens); a new layout's name dialog is cancelled (no name to give).
class settings_dialog_runner : public report_dialog_runner {
 public:
  int32_t run(brz9_reporter_abs* reporter, const char* template_name, int32_t mode,
              report_name_choice* name) override;
};

class headless_report_window : public brz9_win_shell_abs {
 public:
  // The application object is set once the engine has started (null: reports are refused).
  void set_application(brz9_2007_main* application) { application_ = application; }
  // How many reports ran and how many of them succeeded.
  int32_t reports_run() const { return run_; }
  int32_t reports_done() const { return done_; }

  void enable_controls() override {}
  void disable_controls() override {}
  void refill_address_list() override {}
  void select_address(const char*) override {}
  void navigate(const char*) override {}
  void export_report(const char* session, const char* request, bool online, const char* list_file,
                     const char* list_order, const char* page) override;
  void print_report(const char* session, const char* request, bool online, const char* list_file,
                    const char* list_order, const char* page) override;
  void progress_open(const char*, int32_t, const char*, const char*) override {}
  void progress_close() override {}
  bool delete_tree(const char*) override { return false; }

 private:
  void report(bool print, const char* session, const char* request, bool online, const char* list_file,
              const char* list_order, const char* page);

  brz9_2007_main* application_ = nullptr;
  settings_dialog_runner runner_;
  int32_t run_ = 0;
  int32_t done_ = 0;
};

#endif  // BRZ_SITE_HEADLESS_REPORTS_H_
