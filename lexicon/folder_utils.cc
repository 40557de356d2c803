// Folder utilities over the platform's folder primitives.
#include "lexicon/folder_utils.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "storage/ex_data_block.h"

namespace fs = brz::fs;

namespace {

constexpr size_t kCopyChunk = 65536;

// The folder as a normalised path without trailing "/"; "" for an empty text or the root folder,
// which are never emptied.
std::string FolderToClear(const char* folder) {
  if (folder == nullptr) return "";
  std::string path = fs::NormalizePath(folder);
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// True when the exact path is a folder itself (not a link to one).
bool IsRealFolder(const std::string& path) {
  fs::FileStat st;
  return fs::LinkStat(path.c_str(), &st) && st.is_folder && !st.is_link;
}

// True when the entry, a link followed, is a folder.
bool TargetIsFolder(const std::string& folder, const fs::FolderEntry& entry) {
  if (!entry.is_link) return entry.is_folder;
  fs::FileStat st;
  return fs::Stat(fs::JoinPath(folder, entry.name).c_str(), &st) && st.is_folder;
}

// True when the entry, a link followed, is an existing file.
bool TargetIsFile(const std::string& folder, const fs::FolderEntry& entry) {
  if (!entry.is_link) return !entry.is_folder;
  fs::FileStat st;
  return fs::Stat(fs::JoinPath(folder, entry.name).c_str(), &st) && !st.is_folder;
}

// Appends a name as one zero-filled item; a name too long for an item is left out (a cut name
// would name another file). Gives false when the block takes no more items.
bool AppendName(ExDataBlock* list, const std::string& name) {
  if (name.size() >= static_cast<size_t>(kFolderListItemSize)) return true;
  char* item = reinterpret_cast<char*>(list->FixGetMem());
  if (item == nullptr) return false;
  std::memset(item, 0, kFolderListItemSize);
  std::memcpy(item, name.data(), name.size());
  return true;
}

void ClearTree(const std::string& folder) {
  std::vector<fs::FolderEntry> entries;
  if (!fs::ListFolder(folder.c_str(), &entries)) return;
  for (const fs::FolderEntry& entry : entries) {
    if (entry.name[0] == '.') continue;
    std::string path = fs::JoinPath(folder, entry.name);
    if (entry.is_link) {
      fs::RemoveEntry(path.c_str());
    } else if (entry.is_folder) {
      // Checked again just before descending, so a folder replaced by a link is not followed.
      if (!IsRealFolder(path)) continue;
      ClearTree(path);
      fs::RemoveFolder(path.c_str());
    } else {
      fs::Delete(path.c_str());
    }
  }
}

}  // namespace

int Brz_CopyFile(const char* destination, const char* source) {
  if (destination == nullptr || source == nullptr || destination[0] == 0) return 0;
  int in = fs::OpenExisting(source, true, true);
  if (in < 0) return 0;
  std::string temp = fs::TempNameBeside(fs::NormalizePath(destination));
  int out = fs::Create(temp.c_str());
  if (out < 0) {
    fs::Close(in);
    return 0;
  }
  std::vector<char> buffer(kCopyChunk);
  bool ok = true;
  for (;;) {
    int64_t got = fs::Read(in, buffer.data(), buffer.size());
    if (got < 0) ok = false;
    if (got <= 0) break;
    if (fs::Write(out, buffer.data(), static_cast<size_t>(got)) != got) {
      ok = false;
      break;
    }
  }
  fs::Close(in);
  if (!fs::Close(out)) ok = false;
  if (ok && fs::Rename(temp.c_str(), destination)) return 1;
  fs::RemoveEntry(temp.c_str());
  return 0;
}

void Brz_DeleteAllFiles(const char* folder) {
  std::string path = FolderToClear(folder);
  if (path.empty()) return;
  std::vector<fs::FolderEntry> entries;
  if (!fs::ListFolder(path.c_str(), &entries)) return;
  for (const fs::FolderEntry& entry : entries) {
    if (TargetIsFolder(path, entry)) continue;
    std::string file = fs::JoinPath(path, entry.name);
    if (entry.is_link) {
      fs::RemoveEntry(file.c_str());
    } else {
      fs::Delete(file.c_str());
    }
  }
}

void Brz_ClearDirectory(const char* folder) {
  std::string path = FolderToClear(folder);
  if (path.empty()) return;
  ClearTree(path);
}

void Brz_ListSubDirectories(ExDataBlock* list, const char* folder) {
  list->Reset(kFolderListItemSize);
  if (folder == nullptr || folder[0] == 0) return;
  std::string path = fs::NormalizePath(folder);
  std::vector<fs::FolderEntry> entries;
  if (!fs::ListFolder(path.c_str(), &entries)) return;
  for (const fs::FolderEntry& entry : entries) {
    if (entry.name[0] == '.' || !TargetIsFolder(path, entry)) continue;
    if (!AppendName(list, entry.name)) return;
  }
}

void Brz_ListFiles(ExDataBlock* list, const char* folder) { Brz_ListFilesEx(list, folder, "*.*"); }

void Brz_ListFilesEx(ExDataBlock* list, const char* folder, const char* mask) {
  list->Reset(kFolderListItemSize);
  if (folder == nullptr || folder[0] == 0 || mask == nullptr || mask[0] == 0) return;
  // A mask may carry folders of its own ("sub/*.txt"); its last part is the pattern.
  std::string pattern = fs::JoinPath(fs::NormalizePath(folder), fs::NormalizePath(mask));
  std::string path = fs::FolderOf(pattern);
  std::string names = fs::BareNameOf(pattern);
  std::vector<fs::FolderEntry> entries;
  if (!fs::ListFolder(path.c_str(), &entries)) return;
  for (const fs::FolderEntry& entry : entries) {
    if (entry.name[0] == '.' || !fs::WildcardMatch(names.c_str(), entry.name.c_str())) continue;
    if (!TargetIsFile(path, entry)) continue;
    if (!AppendName(list, entry.name)) return;
  }
}
