// The progress of a run without a window.
#include "reports/report_seams.h"

#include "text/log_file.h"

void headless_report_progress::open(const char* title) {
  Brz_WriteToLogFile((std::string("report: ") + title).c_str());
}

void headless_report_progress::set_text(const std::string& text, uint8_t) {
  text_ = text;
  Brz_WriteToLogFile(("report: " + text).c_str());
}
