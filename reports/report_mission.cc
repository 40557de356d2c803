// The job's containers and printer.
#include "reports/report_mission.h"

#include <cstring>

// Binds two containers on one folder into a job: select_layout decides which file the second
// holds, while commit and close act on both.
report_mission::report_mission(ExDBSet* blocks, const char* folder)
    : settings_(blocks, folder), layout_(blocks, folder), folder_(folder) {
  printer_.read_default(device_text_);
}

bool report_mission::open_settings() { return settings_.open(kReporterSettingsFile); }

bool report_mission::select_layout(const char* file_name) {
  // The current layout stays open with its uncommitted changes.
  if (std::strcmp(file_name, layout_file_) == 0 && layout_.is_open()) return true;
  layout_.close(false);
  std::strncpy(layout_file_, file_name, kLayoutNameSize - 1);
  layout_file_[kLayoutNameSize - 1] = 0;
  return layout_.open(layout_file_);
}

bool report_mission::commit() {
  // Noted first, because close resets is_open().
  bool settings_open = settings_.is_open();
  bool layout_open = layout_.is_open();
  bool ok = settings_.close(true);
  // close stands before ok so that the layout is committed even when the settings failed.
  ok = layout_.close(true) && ok;
  if (settings_open) settings_.open(kReporterSettingsFile);
  if (layout_open) layout_.open(layout_file_);
  return ok;
}

void report_mission::close() {
  settings_.close(false);
  layout_.close(false);
  layout_file_[0] = 0;
}
