// report_mission: one print or export job: the settings "reporter.ini", the current layout file,
// and the default printer.
#ifndef BRZ_REPORTS_REPORT_MISSION_H_
#define BRZ_REPORTS_REPORT_MISSION_H_

#include <string>

#include "reports/default_printer.h"
#include "reports/rep_params_container.h"

// Bytes of the layout file name.
inline constexpr size_t kLayoutNameSize = 32;
inline constexpr char kReporterSettingsFile[] = "reporter.ini";

class report_mission {
 public:
  // Both containers on the folder; the default printer is read.
  report_mission(ExDBSet* blocks, const char* folder);
  report_mission(const report_mission&) = delete;
  report_mission& operator=(const report_mission&) = delete;

  bool open_settings();
  // Switches the layout container to the file (closing the last one without commit).
  bool select_layout(const char* file_name);
  // Closes both with commit and opens them again; false when a file could not be saved.
  bool commit();
  // Closes both without commit; no layout is current.
  void close();

  const char* layout_file() const { return layout_file_; }
  rep_params_container& settings() { return settings_; }
  rep_params_container& layout() { return layout_; }
  default_printer& printer() { return printer_; }
  const char* device_text() const { return device_text_; }
  const std::string& folder() const { return folder_; }

 private:
  char layout_file_[kLayoutNameSize] = {};
  rep_params_container settings_;
  rep_params_container layout_;
  default_printer printer_;
  char device_text_[kDeviceTextSize] = {};
  std::string folder_;
};

#endif  // BRZ_REPORTS_REPORT_MISSION_H_
