// Removing the replacement files of writers that were killed before their rename.
#include "users/usr_base_ended_writes.h"

#include <vector>

#include "platform/file_system.h"
#include "platform/process.h"
#include "text/log_file.h"

namespace fs = brz::fs;

// Deletes the ".new" files of one folder whose names carry the id of a process that has ended, and
// gives their count. This form only makes the listing and hands it to the other, which judges each
// entry by its name and never goes into subfolders. An empty path or a failed listing gives 0.
int remove_ended_writes(const std::string& folder) {
  std::vector<fs::FolderEntry> entries;
  if (folder.empty() || !fs::ListFolder(folder.c_str(), &entries)) return 0;
  return remove_ended_writes(folder, entries);
}

int remove_ended_writes(const std::string& folder, const std::vector<fs::FolderEntry>& entries) {
  static constexpr char kEnding[] = ".new";
  constexpr size_t kEndingSize = sizeof kEnding - 1;
  if (folder.empty()) return 0;
  int removed = 0;
  for (const fs::FolderEntry& entry : entries) {
    const std::string& name = entry.name;
    if (entry.is_folder || entry.is_link || name.size() <= kEndingSize ||
        name.compare(name.size() - kEndingSize, kEndingSize, kEnding) != 0) {
      continue;
    }
    // "<target>.<pid>-<n>.new": the target is the name before the last dot of the rest.
    const size_t dot = name.rfind('.', name.size() - kEndingSize - 1);
    // For "session.bin.412-3.new" the search starts before the ending's own dot and finds the one
    // at 11, so the target is "session.bin".
    if (dot == std::string::npos || dot == 0) continue;
    const int32_t writer = fs::TempNameProcess(fs::JoinPath(folder, name.substr(0, dot)), name);
    if (writer < 1 || writer == brz::CurrentProcessId() || brz::ProcessExists(writer)) continue;
    const std::string path = fs::JoinPath(folder, name);
    if (!fs::Delete(path.c_str())) continue;
    Brz_WriteToLogFile("usr_base: the half-written file of an ended request removed");
    Brz_WriteToLogFile(path.c_str());
    ++removed;
  }
  return removed;
}
