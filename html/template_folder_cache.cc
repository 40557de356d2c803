// The remembered missing template folders and page files of template_folder_cache.h.
#include "html/template_folder_cache.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/file_system.h"

namespace {

namespace fs = brz::fs;

// A path found missing: the path its nearest existing folder was found at, and that folder's
// identity and modification time then.
struct MissingFolder {
  std::string parent;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t mtime_ns = 0;
};

std::mutex g_mutex;
std::unordered_map<std::string, MissingFolder> g_missing;

}  // namespace

bool template_path_missing(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const auto found = g_missing.find(path);
  if (found != g_missing.end()) {
    fs::FileStat st;
    const MissingFolder& m = found->second;
    if (fs::Calls().stat(m.parent.c_str(), &st) == 0 && st.is_folder && st.device == m.device &&
        st.inode == m.inode && st.mtime_ns == m.mtime_ns) {
      return true;
    }
    g_missing.erase(found);
  }
  const std::string normal = fs::NormalizePath(path.c_str());
  if (!fs::ResolveExisting(normal.c_str()).empty()) return false;
  // Remembered with the nearest folder of the path that is there to be watched: the path cannot
  // appear without an entry made in it.
  MissingFolder m;
  for (std::string holder = fs::FolderOf(normal); !holder.empty() && m.parent.empty();) {
    m.parent = fs::ResolveExisting(holder.c_str());
    const std::string up = fs::FolderOf(holder);
    holder = up != holder ? up : "";
  }
  fs::FileStat st;
  if (!m.parent.empty() && fs::Calls().stat(m.parent.c_str(), &st) == 0 && st.is_folder &&
      !fs::RecentlyChanged(st.mtime_ns)) {
    m.device = st.device;
    m.inode = st.inode;
    m.mtime_ns = st.mtime_ns;
    g_missing[path] = m;
  }
  return true;
}

bool settled_file_identity(const std::string& path, std::string* identity) {
  brz::fs::FileStat st;
  if (brz::fs::Calls().stat(path.c_str(), &st) != 0 || st.is_folder || fs::RecentlyChanged(st.mtime_ns)) {
    return false;
  }
  *identity = std::to_string(st.device) + ':' + std::to_string(st.inode) + ':' + std::to_string(st.size) + ':' +
              std::to_string(st.mtime_ns);
  return true;
}
