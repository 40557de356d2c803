// The file dialogs of the report dialogs: the open dialog through which a layout file is imported
// and the save dialog of an export destination. The filter is a text of "description|pattern"
// pairs. The dialogs themselves belong to the window: it installs a chooser; without one (headless,
// tests that script no answer) nothing is chosen.
#ifndef BRZ_REPORTS_REPORT_FILE_DIALOGS_H_
#define BRZ_REPORTS_REPORT_FILE_DIALOGS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "platform/sys_message.h"

struct report_file_filter {
  std::string description;
  std::string pattern;
};

// The pairs of a filter text in order; empty trailing pairs (and a description without its
// pattern at the end) are left out.
std::vector<report_file_filter> ParseReportFileFilter(const char* filter);

// What a file dialog asks of the window.
struct report_file_request {
  bool save = false;                        // save: ask before overwriting; open: must exist
  WindowHandle owner = nullptr;
  std::vector<report_file_filter> filters;  // the first selected when opening
  std::string title;
  std::string initial_folder;               // open only; empty: the dialog's own
};

class report_file_chooser_abs {
 public:
  virtual ~report_file_chooser_abs() = default;
  // The chosen path; false on cancel or error.
  virtual bool choose(const report_file_request& request, std::string* path) = 0;
};

// Installs the window's chooser (null: none); gives the one before.
report_file_chooser_abs* SetReportFileChooser(report_file_chooser_abs* chooser);

// Size of the file-title buffer of the dialogs (15 characters and the terminating zero).
inline constexpr size_t kReportFileTitleSize = 16;

// The open dialog: the path empties first; true with the chosen path (and its bare name, cut to
// the file-title buffer, when file_title is given) when a file was chosen whose path fits.
bool ReportOpenFileDialog(WindowHandle owner, const char* filter, const char* title, char* path,
                          size_t path_size, char* file_title, const char* initial_folder);
// The save dialog, which asks before an existing file is overwritten; as the open dialog.
bool ReportSaveFileDialog(WindowHandle owner, const char* filter, const char* title, char* path,
                          size_t path_size, char* file_title);

#endif  // BRZ_REPORTS_REPORT_FILE_DIALOGS_H_
