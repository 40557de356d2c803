// The newest lists of a session folder kept, the older ones removed with their order files.
#include "users/session_lists.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/removed_files.h"
#include "users/list_master.h"

namespace fs = brz::fs;

// Both removals below ask this before deleting, so it decides which lists can be lost: "0a1b2c3d"
// qualifies, while "0A1B2C3D" and "mylist" stay.
bool is_drawn_list_name(const char* name) {
  if (name == nullptr || std::strlen(name) != 8) return false;
  for (const char* c = name; *c != '\0'; ++c) {
    if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f'))) return false;
  }
  return true;
}

void remove_older_session_lists(const char* session_folder, const char* user_folder, int keep,
                                const std::vector<std::string>& spared) {
  if (session_folder == nullptr || session_folder[0] == '\0') return;
  std::vector<fs::FolderEntry> entries;
  if (!fs::ListFolder(session_folder, &entries)) return;
  struct drawn_list {
    int64_t mtime_ns;
    std::string name;
  };
  std::vector<std::string> names;
  const size_t suffix = std::strlen(kListFileSuffix);
  for (const fs::FolderEntry& entry : entries) {
    const std::string& file = entry.name;
    // The size test leaves out a file named by the suffix alone and keeps the subtraction below
    // from wrapping.
    if (entry.is_folder || entry.is_link || file.size() <= suffix ||
        file.compare(file.size() - suffix, suffix, kListFileSuffix) != 0) {
      continue;
    }
    std::string name = file.substr(0, file.size() - suffix);
    // Spared lists drop out before the count, so they take none of the kept places.
    if (is_drawn_list_name(name.c_str()) && std::find(spared.begin(), spared.end(), name) == spared.end()) {
      names.push_back(std::move(name));
    }
  }
  // While no more than the kept number is there, no file's age is asked. The names are the
  // listing's own, so each is stated as written (a link was passed over above).
  if (static_cast<int>(names.size()) <= keep) return;
  std::vector<drawn_list> lists;
  lists.reserve(names.size());
  for (std::string& name : names) {
    fs::FileStat st;
    // A file gone since the listing has no time and is left out, which is why the count is tested
    // again below.
    if (fs::LinkStat(fs::JoinPath(session_folder, name + kListFileSuffix).c_str(), &st)) {
      lists.push_back({st.mtime_ns, std::move(name)});
    }
  }
  if (static_cast<int>(lists.size()) <= keep) return;
  std::sort(lists.begin(), lists.end(), [](const drawn_list& a, const drawn_list& b) {
    return std::tie(a.mtime_ns, a.name) > std::tie(b.mtime_ns, b.name);
  });
  // The newest come first, so with keep 8 and 11 lists, indices 8, 9 and 10 are removed. A
  // negative keep is raised to 0 before the cast, which would otherwise turn it into a huge start
  // index.
  for (size_t i = static_cast<size_t>(std::max(keep, 0)); i < lists.size(); ++i) {
    fs::RemoveEntryFreedLater(fs::JoinPath(session_folder, lists[i].name + kListFileSuffix).c_str());
    if (user_folder != nullptr && user_folder[0] != '\0') {
      fs::RemoveEntryFreedLater(fs::JoinPath(user_folder, lists[i].name + kOrderFileSuffix).c_str());
    }
  }
}

// Only the user folder is looked at: the order file of a drawn list whose list file lies in a
// session folder counts as an orphan here.
void remove_orphan_order_files(const char* user_folder) {
  if (user_folder == nullptr || user_folder[0] == '\0') return;
  std::vector<fs::FolderEntry> entries;
  if (!fs::ListFolder(user_folder, &entries)) return;
  std::set<std::string> names;
  // All names are gathered before the first removal, since a list file may be listed after its
  // order file.
  for (const fs::FolderEntry& entry : entries) names.insert(entry.name);
  const size_t suffix = std::strlen(kOrderFileSuffix);
  for (const fs::FolderEntry& entry : entries) {
    const std::string& file = entry.name;
    if (entry.is_folder || entry.is_link || file.size() <= suffix ||
        file.compare(file.size() - suffix, suffix, kOrderFileSuffix) != 0) {
      continue;
    }
    const std::string name = file.substr(0, file.size() - suffix);
    if (!is_drawn_list_name(name.c_str()) || names.count(name + kListFileSuffix) != 0) continue;
    fs::RemoveEntry(fs::JoinPath(user_folder, file).c_str());
  }
}
