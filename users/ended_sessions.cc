// The sweep of half-made sessions and of temporary users left without a session.
#include "users/ended_sessions.h"

#include <chrono>
#include <cstdio>
#include <vector>

#include "lexicon/folder_utils.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "text/log_file.h"
#include "users/list_master.h"
#include "users/session_folders.h"
#include "users/session_lists.h"
#include "users/user_names.h"
#include "users/usr_base_ended_writes.h"
#include "users/usr_base_work_claims.h"

namespace fs = brz::fs;

namespace {

// Minute folders a sweep looks back at when it has no earlier sweep to go by, and at the most.
constexpr int64_t kMostMinutes = 60;
// How far before the last sweep the next one starts: a request may make its session a while
// after the minute its folder is named after.
constexpr int64_t kSweepOverlap = 300;

int64_t NowSeconds() {
  SystemTime now{};
  GetSystemTime(&now);
  namespace chr = std::chrono;
  const chr::sys_days day{chr::year{now.year} / chr::month{now.month} / chr::day{now.day}};
  return day.time_since_epoch().count() * 86400 + now.hour * 3600 + now.minute * 60 + now.second;
}

// "<yyyy>-<mm>-<dd>/<hh>/<mi>" of a minute since 1970-01-01 UTC.
std::string MinuteLevels(int64_t minute) {
  namespace chr = std::chrono;
  const int64_t days = minute / 1440;
  const int64_t rest = minute % 1440;
  const chr::year_month_day date{chr::sys_days{chr::days{days}}};
  char text[40];
  std::snprintf(text, sizeof text, "%.4d-%.2u-%.2u/%.2d/%.2d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(rest / 60), static_cast<int>(rest % 60));
  return text;
}

// True when the folder is a real folder (no link) unchanged for kEndedFolderAge seconds.
bool StandsUnchanged(const std::string& path, int64_t now) {
  fs::FileStat status;
  if (!fs::LinkStat(path.c_str(), &status) || !status.is_folder || status.is_link) return false;
  return now - status.mtime >= kEndedFolderAge;
}

std::vector<fs::FolderEntry> SubFolders(const std::string& folder) {
  std::vector<fs::FolderEntry> entries;
  std::vector<fs::FolderEntry> folders;
  if (!fs::ListFolder(folder.c_str(), &entries)) return folders;
  for (fs::FolderEntry& entry : entries) {
    if (entry.is_folder && !entry.is_link && entry.name[0] != '.') folders.push_back(std::move(entry));
  }
  return folders;
}

// True when a request holds one of the work-file claims of the folder.
bool ClaimHeld(const std::string& folder) {
  static constexpr char kEnding[] = ".lck";
  constexpr size_t kEndingSize = sizeof kEnding - 1;
  std::vector<fs::FolderEntry> entries;
  if (!fs::ListFolder(folder.c_str(), &entries)) return true;
  for (const fs::FolderEntry& entry : entries) {
    const std::string& name = entry.name;
    if (entry.is_folder || entry.is_link || name.size() <= kEndingSize ||
        name.compare(name.size() - kEndingSize, kEndingSize, kEnding) != 0) {
      continue;
    }
    const std::string path = fs::JoinPath(folder, name);
    const int fd = fs::OpenExisting(path.c_str(), false, false);
    if (fd >= 0) {
      fs::Close(fd);
    } else if (fs::ExistsExact(path.c_str())) {
      return true;
    }
  }
  return false;
}

// True when the entries hold an entry of the name (the session folders' names are exact).
bool Lists(const std::vector<fs::FolderEntry>& entries, const char* name) {
  for (const fs::FolderEntry& entry : entries) {
    if (entry.name == name) return true;
  }
  return false;
}

// A session folder that an ended request left half made: one of its two files missing, unchanged
// for a while, and no claim of its work files held. `entries` is the folder's listing, made
// after the look at its time.
bool IsEndedHalfSession(const std::string& folder, const std::vector<fs::FolderEntry>& entries) {
  if (Lists(entries, kSessionKeyName) && Lists(entries, kSessionBinName)) return false;
  return !ClaimHeld(folder);
}

// Removes the order files of drawn lists in a temporary user's folder that have stood a while
// without their list, in the user's folder or in one of its session folders: a request killed
// between a list and its order file left them. Gives the number removed.
int RemoveOrphanOrders(const std::string& user_folder, const std::string& user_sessions, int64_t now) {
  std::vector<fs::FolderEntry> entries;
  if (!fs::ListFolder(user_folder.c_str(), &entries)) return 0;
  const std::vector<fs::FolderEntry> sessions = SubFolders(user_sessions);
  const size_t suffix = sizeof kOrderFileSuffix - 1;
  int removed = 0;
  for (const fs::FolderEntry& entry : entries) {
    const std::string& file = entry.name;
    if (entry.is_folder || entry.is_link || file.size() <= suffix ||
        file.compare(file.size() - suffix, suffix, kOrderFileSuffix) != 0) {
      continue;
    }
    const std::string list = file.substr(0, file.size() - suffix) + kListFileSuffix;
    if (!is_drawn_list_name(list.substr(0, list.size() - (sizeof kListFileSuffix - 1)).c_str())) continue;
    bool listed = fs::ExistsExact(fs::JoinPath(user_folder, list).c_str());
    for (size_t i = 0; i < sessions.size() && !listed; ++i) {
      listed = fs::ExistsExact(fs::JoinPath(fs::JoinPath(user_sessions, sessions[i].name), list).c_str());
    }
    const std::string path = fs::JoinPath(user_folder, file);
    fs::FileStat status;
    if (listed || !fs::LinkStat(path.c_str(), &status) || now - status.mtime < kEndedFolderAge) continue;
    if (!fs::RemoveEntry(path.c_str())) continue;
    Brz_WriteToLogFile("usr_base: the order file of a list an ended request did not keep removed");
    Brz_WriteToLogFile(path.c_str());
    ++removed;
  }
  return removed;
}

void RemoveFolderTree(const std::string& folder) {
  Brz_ClearDirectory(folder.c_str());
  fs::RemoveFolder(folder.c_str());
}

}  // namespace

int remove_ended_sessions_of_minute(const std::string& day_temp, const std::string& temp_users,
                                    const std::string& levels, int64_t now) {
  int removed = 0;
  const std::string sessions = fs::JoinPath(day_temp, levels);
  for (const fs::FolderEntry& user : SubFolders(sessions)) {
    const std::string user_sessions = fs::JoinPath(sessions, user.name);
    for (const fs::FolderEntry& session : SubFolders(user_sessions)) {
      const std::string folder = fs::JoinPath(user_sessions, session.name);
      // One listing serves the look at the session's files, its claims and its ended writes.
      const bool unchanged = StandsUnchanged(folder, now);
      std::vector<fs::FolderEntry> entries;
      if (!fs::ListFolder(folder.c_str(), &entries)) continue;
      if (!unchanged || !IsEndedHalfSession(folder, entries)) {
        // A whole session keeps its files; what its killed requests left goes.
        remove_abandoned_claims(folder, entries);
        remove_ended_writes(folder, entries);
        continue;
      }
      RemoveFolderTree(folder);
      Brz_WriteToLogFile("usr_base: the half-made session of an ended request removed");
      Brz_WriteToLogFile(folder.c_str());
      ++removed;
    }
  }
  const std::string users = fs::JoinPath(temp_users, levels);
  for (const fs::FolderEntry& user : SubFolders(users)) {
    if (!is_temp_user_name(user.name.c_str())) continue;
    const std::string folder = fs::JoinPath(users, user.name);
    // Its time taken before its ended writes go, which gives the folder a new one.
    const bool unchanged = StandsUnchanged(folder, now);
    remove_ended_writes(folder);
    // A temporary user has the one session it was made for; without it nobody can reach it.
    const std::string user_sessions = fs::JoinPath(sessions, user.name);
    if (!SubFolders(user_sessions).empty()) {
      RemoveOrphanOrders(folder, user_sessions, now);
      continue;
    }
    if (!unchanged) continue;
    RemoveFolderTree(folder);
    fs::RemoveFolder(user_sessions.c_str());
    Brz_WriteToLogFile("usr_base: the temporary user of an ended request removed");
    Brz_WriteToLogFile(folder.c_str());
    ++removed;
  }
  return removed;
}

int sweep_ended_sessions(const std::string& day_temp, const std::string& temp_users) {
  if (day_temp.empty()) return 0;
  const int64_t now = NowSeconds();
  const std::string marker = fs::JoinPath(day_temp, kLastSweepName);
  fs::FileStat last;
  const bool swept = fs::LinkStat(marker.c_str(), &last);
  if (swept && now - last.mtime < kEndedFolderAge) return 0;
  // The folder is made here when no session was made yet: the temporary users may have some.
  if (!fs::ReplaceSessionFileContents(marker.c_str(), "", 0) &&
      (make_folder_level(day_temp, 0700) != folder_made::kCreated ||
       !fs::ReplaceSessionFileContents(marker.c_str(), "", 0))) {
    return 0;
  }
  remove_ended_writes(day_temp);
  int64_t from = swept ? last.mtime - kSweepOverlap : now - kMostMinutes * 60;
  if (from < now - kMostMinutes * 60) from = now - kMostMinutes * 60;
  int removed = 0;
  for (int64_t minute = from / 60; minute <= now / 60; ++minute) {
    removed += remove_ended_sessions_of_minute(day_temp, temp_users, MinuteLevels(minute), now);
  }
  return removed;
}
