// A picture of a folder tree (every entry with its kind and, for a file, a hash of its bytes) and
// the entries that differ between two pictures outside the folders a run may write to.
#ifndef BRZ_WALK_TESTS_TREE_SNAPSHOT_H_
#define BRZ_WALK_TESTS_TREE_SNAPSHOT_H_

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace brz_walk {

namespace sfs = std::filesystem;

using tree_snapshot = std::map<std::string, std::string>;  // relative path -> kind and hash

inline tree_snapshot TakeSnapshot(const std::string& root) {
  tree_snapshot out;
  std::error_code error;
  for (auto it = sfs::recursive_directory_iterator(root, sfs::directory_options::skip_permission_denied, error);
       it != sfs::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    const sfs::path& path = it->path();
    const std::string name = sfs::relative(path, root).string();
    if (it->is_symlink()) {
      out[name] = "link " + sfs::read_symlink(path).string();
    } else if (it->is_regular_file()) {
      std::ifstream in(path, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      out[name] = "file " + std::to_string(bytes.size()) + " " + std::to_string(std::hash<std::string>()(bytes));
    } else {
      out[name] = it->is_directory() ? "folder" : "other";
    }
  }
  return out;
}

// Whether the relative path lies in one of the folders (relative names, no trailing '/').
inline bool InFolders(const std::string& path, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    if (path == folder || path.rfind(folder + "/", 0) == 0) return true;
  }
  return false;
}

// The entries made, changed or removed between the pictures outside the writable folders.
inline std::vector<std::string> ChangesOutside(const tree_snapshot& before, const tree_snapshot& after,
                                               const std::vector<std::string>& writable) {
  std::vector<std::string> changes;
  for (const auto& [name, kind] : after) {
    if (InFolders(name, writable)) continue;
    auto old = before.find(name);
    if (old == before.end()) changes.push_back("made: " + name);
    else if (old->second != kind) changes.push_back("changed: " + name);
  }
  for (const auto& [name, kind] : before) {
    if (!InFolders(name, writable) && after.count(name) == 0) changes.push_back("removed: " + name);
  }
  return changes;
}

}  // namespace brz_walk

#endif  // BRZ_WALK_TESTS_TREE_SNAPSHOT_H_
