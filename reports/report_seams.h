// What the reporter asks of the window, declared here and given by the shell: the runner of the
// set-up dialogs (modal, by template name) and the progress window of a run. Without a shell the
// reporter uses headless_report_progress, and tests give scripted dialog results.
#ifndef BRZ_REPORTS_REPORT_SEAMS_H_
#define BRZ_REPORTS_REPORT_SEAMS_H_

#include <cstdint>
#include <string>

class brz9_reporter_abs;

// Dialog results.
inline constexpr int32_t kDialogOk = 1;
inline constexpr int32_t kDialogCancel = 2;

// What a report-name dialog gives.
struct report_name_choice {
  uint8_t language = 0;
  std::string name;  // at most 255 characters
};

class report_dialog_runner {
 public:
  virtual ~report_dialog_runner() = default;
  // Runs the set-up dialog of the template ("export", "print_manage", "envelop", "labels",
  // "address", "form", "proc_diapasone", "report_name") on the reporter, whose job is open; gives
  // the dialog's result. `mode` is the range dialog's mode; `name` is filled by "report_name".
  virtual int32_t run(brz9_reporter_abs* reporter, const char* template_name, int32_t mode,
                      report_name_choice* name) = 0;
};

// The progress window of a run ("report_progress"): a title, the messages, the bar, and the OK
// button that ends the wait. Texts are single-byte in their language.
class report_progress_abs {
 public:
  virtual ~report_progress_abs() = default;
  virtual void open(const char* title) = 0;
  virtual void set_text(const std::string& text, uint8_t language) = 0;
  virtual void set_bar(int32_t percent) = 0;
  virtual void enable_ok(bool on) = 0;
  // Runs until the user presses OK (or the program closes), then closes the window.
  virtual void wait() = 0;
};

// The progress of a run without a window: every message goes to the log; the wait ends at once.
class headless_report_progress : public report_progress_abs {
 public:
  void open(const char* title) override;
  void set_text(const std::string& text, uint8_t language) override;
  void set_bar(int32_t) override {}
  void enable_ok(bool) override {}
  void wait() override {}
  // The last message.
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

#endif  // BRZ_REPORTS_REPORT_SEAMS_H_
