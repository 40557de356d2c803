// The remembered missing template folders of template_folder_cache.h.
#include "html/template_folder_cache.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/file_system.h"

namespace {

namespace fs = brz::fs;

// A folder found missing: the path its holding folder was found at, and that folder's identity
// and modification time then.
struct MissingFolder {
  std::string parent;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t mtime_ns = 0;
};

std::mutex g_mutex;
std::unordered_map<std::string, MissingFolder> g_missing;

}  // namespace

bool template_folder_missing(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const auto found = g_missing.find(folder);
  if (found != g_missing.end()) {
    fs::FileStat st;
    const MissingFolder& m = found->second;
    if (fs::Calls().stat(m.parent.c_str(), &st) == 0 && st.is_folder && st.device == m.device &&
        st.inode == m.inode && st.mtime_ns == m.mtime_ns) {
      return true;
    }
    g_missing.erase(found);
  }
  const std::string normal = fs::NormalizePath(folder.c_str());
  if (!fs::ResolveExisting(normal.c_str()).empty()) return false;
  // Remembered only when the holding folder is there to be watched.
  MissingFolder m;
  m.parent = fs::ResolveExisting(fs::FolderOf(normal).c_str());
  fs::FileStat st;
  if (!m.parent.empty() && fs::Calls().stat(m.parent.c_str(), &st) == 0 && st.is_folder) {
    m.device = st.device;
    m.inode = st.inode;
    m.mtime_ns = st.mtime_ns;
    g_missing[folder] = m;
  }
  return true;
}
