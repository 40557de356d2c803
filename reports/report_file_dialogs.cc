// The report file dialogs over the window's chooser.
#include "reports/report_file_dialogs.h"

#include <cstring>

#include "platform/file_system.h"
#include "text/str_copy.h"

namespace {

// Runs both file dialogs through one process-wide chooser. The two public functions fill a request
// and pass it to RunDialog, which parses the filter, asks the chooser and copies the answer into
// the caller's buffers.
report_file_chooser_abs* g_chooser = nullptr;

bool RunDialog(report_file_request request, const char* filter, const char* title, char* path,
               size_t path_size, char* file_title) {
  if (path == nullptr || path_size == 0) return false;
  // Emptied before anything can fail, so after a false result with a usable buffer the caller
  // finds an empty path, not an old one.
  path[0] = '\0';
  if (file_title != nullptr) file_title[0] = '\0';
  if (g_chooser == nullptr) return false;
  request.filters = ParseReportFileFilter(filter);
  request.title = title != nullptr ? title : "";
  std::string chosen;
  // A path as long as the buffer is refused, since the terminating zero needs a byte: size 10
  // takes at most 9 characters.
  if (!g_chooser->choose(request, &chosen) || chosen.empty() || chosen.size() >= path_size) return false;
  StrCheckCopy(path, chosen.c_str(), path_size);
  if (file_title != nullptr) {
    StrCheckCopy(file_title, brz::fs::BareNameOf(chosen).c_str(), kReportFileTitleSize);
  }
  return true;
}

}  // namespace

std::vector<report_file_filter> ParseReportFileFilter(const char* filter) {
  std::vector<std::string> parts;
  if (filter != nullptr) {
    const char* start = filter;
    while (true) {
      const char* bar = std::strchr(start, '|');
      parts.emplace_back(start, bar != nullptr ? static_cast<size_t>(bar - start) : std::strlen(start));
      if (bar == nullptr) break;
      start = bar + 1;
    }
  }
  std::vector<report_file_filter> filters;
  // A last part without a partner is never reached. "Layout|*.ini||" splits into four parts and so
  // two pairs; the second is empty and is removed below, leaving one.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    filters.push_back({parts[i], parts[i + 1]});
  }
  while (!filters.empty() && filters.back().description.empty() && filters.back().pattern.empty()) {
    filters.pop_back();
  }
  return filters;
}

report_file_chooser_abs* SetReportFileChooser(report_file_chooser_abs* chooser) {
  // Gives back the old pointer so that a caller can restore it; ownership is not taken.
  report_file_chooser_abs* before = g_chooser;
  g_chooser = chooser;
  return before;
}

bool ReportOpenFileDialog(WindowHandle owner, const char* filter, const char* title, char* path,
                          size_t path_size, char* file_title, const char* initial_folder) {
  report_file_request request;
  request.owner = owner;
  request.initial_folder = initial_folder != nullptr ? initial_folder : "";
  return RunDialog(request, filter, title, path, path_size, file_title);
}

bool ReportSaveFileDialog(WindowHandle owner, const char* filter, const char* title, char* path,
                          size_t path_size, char* file_title) {
  report_file_request request;
  request.save = true;
  request.owner = owner;
  return RunDialog(request, filter, title, path, path_size, file_title);
}
