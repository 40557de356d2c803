// Folder levels, sub-folder tests, session copies and the bounded delete of old sessions.
#include "users/session_folders.h"

#include <cstring>
#include <vector>

#include "platform/file_system.h"
#include "lexicon/folder_utils.h"

namespace fs = brz::fs;

namespace {

// The real folder at path (no link): 1; nothing there: 0; anything else: -1.
int FolderState(const std::string& path) {
  fs::FileStat st;
  // The name itself is asked, so a link to a folder gives -1, not 1. A failed LinkStat counts as
  // nothing there.
  if (!fs::LinkStat(path.c_str(), &st)) return 0;
  return st.is_folder && !st.is_link ? 1 : -1;
}

// The key file is refused whatever the flag says; skip_state decides only about the state file,
// which copy_folder_tree leaves out and copy_folder_files takes along.
bool IsCopiedName(const std::string& name, bool skip_state) {
  if (name == kSessionKeyName) return false;
  return !(skip_state && name == kSessionBinName);
}

bool CopyFiles(const std::string& target, const std::string& source, bool skip_state,
               bool with_folders, int depth) {
  std::vector<fs::FolderEntry> entries;
  // The source itself is depth 0, so at most 33 levels are copied. The limit also ends the
  // recursion when the target lies inside the source and each new level would be listed again.
  if (depth > 32 || !fs::ListFolder(source.c_str(), &entries)) return false;
  bool all = true;
  for (const fs::FolderEntry& entry : entries) {
    if (entry.is_link) continue;
    std::string from = fs::JoinPath(source, entry.name);
    std::string to = fs::JoinPath(target, entry.name);
    if (entry.is_folder) {
      if (!with_folders) continue;
      // A sub-folder already in the target is no failure: its files are copied into it.
      if (make_folder_level(to) == folder_made::kFailed ||
          !CopyFiles(to, from, skip_state, true, depth + 1)) {
        all = false;
      }
      continue;
    }
    if (!IsCopiedName(entry.name, skip_state)) continue;
    if (Brz_CopyFile(to.c_str(), from.c_str()) == 0) all = false;
  }
  return all;
}

// Refusing a leading dot rules out "." and ".." as well as hidden names, so no part can lead out
// of the tree.
bool IsPlainComponent(const std::string& part) {
  if (part.empty() || part[0] == '.') return false;
  for (char c : part) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\') return false;
  }
  return true;
}

}  // namespace

folder_made make_folder_level(const std::string& path, int mode) {
  std::string p = fs::NormalizePath(path.c_str());
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty()) return folder_made::kFailed;
  // Making comes before looking: of two callers making the same level at once, one gets kCreated
  // and the other kExisted, with no gap between a test and the mkdir.
  if (fs::Calls().mkdir(p.c_str(), mode) == 0) return folder_made::kCreated;
  return FolderState(p) == 1 ? folder_made::kExisted : folder_made::kFailed;
}

folder_made find_or_make_folder_level(const std::string& path, int mode) {
  std::string p = fs::NormalizePath(path.c_str());
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty()) return folder_made::kFailed;
  const int state = FolderState(p);
  if (state != 0) return state == 1 ? folder_made::kExisted : folder_made::kFailed;
  // Another caller may have made the level since the look above; make_folder_level then answers
  // kExisted.
  return make_folder_level(p, mode);
}

bool has_subfolder(const char* folder, const char* name) {
  if (folder == nullptr || name == nullptr || name[0] == '\0' || name[0] == '.') return false;
  // A name of the folder, never a path below it; asked of that one name, not found in a listing.
  if (std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr) return false;
  return FolderState(fs::JoinPath(folder, name)) == 1;
}

bool copy_folder_tree(const char* target, const char* source) {
  if (target == nullptr || source == nullptr) return false;
  return CopyFiles(fs::NormalizePath(target), fs::NormalizePath(source), true, true, 0);
}

bool copy_folder_files(const char* target, const char* source) {
  if (target == nullptr || source == nullptr) return false;
  return CopyFiles(fs::NormalizePath(target), fs::NormalizePath(source), false, false, 0);
}

bool remove_session_folder(const char* day_temp_root, const char* folder) {
  if (day_temp_root == nullptr || day_temp_root[0] == '\0' || folder == nullptr) return false;
  std::string base = fs::NormalizePath(fs::JoinPath(day_temp_root, kDayTempFolder).c_str());
  std::string path = fs::NormalizePath(folder);
  // The '/' after the base is required, or "/t/day_temp2/x" would pass as lying below
  // "/t/day_temp". The size test comes first and keeps that index in range.
  if (path.size() <= base.size() + 1 || path.compare(0, base.size(), base) != 0 ||
      path[base.size()] != '/') {
    return false;
  }
  std::vector<std::string> parts;
  size_t start = base.size() + 1;
  // With <=, a path that ends in '/' yields an empty last part, which then fails the count or
  // IsPlainComponent.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (parts.size() != 5) return false;
  for (const std::string& part : parts) {
    if (!IsPlainComponent(part)) return false;
  }
  std::string current = base;
  // Each level is checked from the top down before anything is cleared, so a link in the middle
  // stops the delete. A missing level means the folder is already gone.
  for (const std::string& part : parts) {
    current = fs::JoinPath(current, part);
    int state = FolderState(current);
    if (state == 0) return true;
    if (state < 0) return false;
  }
  Brz_ClearDirectory(current.c_str());
  return fs::RemoveFolder(current.c_str());
}
