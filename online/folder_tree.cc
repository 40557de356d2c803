// Making and removing folder trees.
#include "online/folder_tree.h"

#include <vector>

#include "platform/file_system.h"

namespace fs = brz::fs;

// Makes a folder path from the top down and deletes a tree from the bottom up.
bool make_folders(const std::string& path) {
  // Starting at 1 skips a leading "/": "/a/b" makes "/a" here and "/a/b" below.
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    if (!fs::MakeFolder(path.substr(0, at).c_str())) return false;
  }
  return fs::MakeFolder(path.c_str());
}

bool remove_tree(const std::string& folder) {
  fs::FileStat st;
  if (!fs::LinkStat(folder.c_str(), &st)) return true;
  if (!st.is_folder) return fs::RemoveEntry(folder.c_str());
  std::vector<fs::FolderEntry> entries;
  if (fs::ListFolder(folder.c_str(), &entries)) {
    for (const fs::FolderEntry& e : entries) {
      const std::string path = fs::JoinPath(folder, e.name);
      // Results inside the loop are ignored; the final RemoveFolder decides the outcome.
      if (e.is_folder && !e.is_link) remove_tree(path);
      else fs::RemoveEntry(path.c_str());
    }
  }
  return fs::RemoveFolder(folder.c_str());
}
