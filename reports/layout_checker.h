// The check of a layout file before every print run and preview (layout files are imported from
// anywhere): a plain file name; an existing file marked "brz9_reporter" = "1"; numbers where
// numbers belong (counts 1 to 100, sizes, steps and margins 0 to 1,000 mm, "lines" 0 to 9999);
// font texts well formed with heights of 1 to 500 points and faces of at most 31 characters. A
// missing file passes: the printers use their values for absent keys.
#ifndef BRZ_REPORTS_LAYOUT_CHECKER_H_
#define BRZ_REPORTS_LAYOUT_CHECKER_H_

#include <string>

class report_mission;

struct layout_fault {
  std::string file;
  std::string key;    // empty for a fault of the name or of the whole file
  std::string value;  // as found, cut and with control bytes shown as "?"
  // "<file>: <key>=<value>" (or "<file>" alone) for messages and the log.
  std::string text() const;
};

// Checks the layout file of the job's folder, selecting it as the job's layout. False with the
// fault (also logged) when it fails.
bool check_layout(report_mission* job, const char* file_name, layout_fault* fault);

#endif  // BRZ_REPORTS_LAYOUT_CHECKER_H_
