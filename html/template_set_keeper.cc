// The template sets kept between pages of template_set_keeper.h.
#include "html/template_set_keeper.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "html/template_folder_cache.h"
#include "platform/file_system.h"
#include "platform/folder_changes.h"
#include "platform/process.h"
#include "platform/user_folders.h"

namespace {

namespace fs = brz::fs;

// At most this many sets are kept; more empty the store. A page may hold the same set more than
// once at a time (its frame and its body each open one): so many of a set are kept.
constexpr size_t kMaxKept = 16;
constexpr size_t kMaxKeptOfOneSet = 4;

// The files' state of every set opened in a process that trusts its kept sets.
constexpr char kTrustedState[] = "trusted";

std::atomic<bool> g_trusted{false};
std::mutex g_mutex;
std::unordered_map<std::string, std::vector<kept_template_set>> g_kept;
size_t g_kept_count = 0;
fs::FolderChanges g_changes;

// The count of changes in the watched folders so far.
uint64_t ChangesSoFar() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_changes.Count();
}

// Watches the folder of each file, or where it is missing the nearest folder of its path that
// exists (where the missing one would be made); false when one cannot be watched.
bool WatchFolders(const std::vector<std::string>& files) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const std::string& file : files) {
    std::string folder = fs::FolderOf(file);
    while (!folder.empty() && !g_changes.Watch(folder)) {
      const std::string up = fs::FolderOf(folder);
      folder = up == folder ? std::string() : up;
    }
    if (folder.empty()) return false;
  }
  return true;
}

// Watches the folders of the set's files, then takes the count of changes: the files are looked at
// after both, so that a change after the look moves the count for the next page.
void WatchAndCount(const std::vector<std::string>& files, kept_template_set* set) {
  set->watched = WatchFolders(files);
  set->checked_at = ChangesSoFar();
}

// The identity of each file (device, inode, size, modification time) or its absence; "" when a
// file is there only under another case of its name, or changed too recently to be trusted.
std::string FilesState(const std::vector<std::string>& files) {
  std::string state;
  for (const std::string& path : files) {
    std::string identity;
    if (settled_file_identity(path, &identity)) {
      state += identity + '|';
      continue;
    }
    fs::FileStat st;
    if (fs::Calls().stat(path.c_str(), &st) == 0 || !template_path_missing(path)) return "";
    state += "-|";
  }
  return state;
}

// The key holds the process id: a process made by fork shares its parent's kept files and their
// read positions, so it opens its own sets.
std::string Key(uint8_t conversion_mode, const char* folder, const char* name, const char* extension,
                const char* extra_names) {
  std::string key = std::to_string(brz::CurrentProcessId()) + '\n' + std::to_string(conversion_mode) + '\n' +
                    brz::ProgramCacheFolder();
  for (const char* part : {folder, name, extension, extra_names}) {
    key += '\n';
    if (part != nullptr) key += part;
  }
  return key;
}

}  // namespace

kept_template_set open_kept_template_set(ExDBSet* pool, uint8_t conversion_mode, const char* folder,
                                         const char* name, const char* extension,
                                         const char* extra_names) {
  kept_template_set set;
  set.key = Key(conversion_mode, folder, name, extension, extra_names);
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto found = g_kept.find(set.key);
    if (found != g_kept.end()) {
      set = std::move(found->second.back());
      found->second.pop_back();
      if (found->second.empty()) g_kept.erase(found);
      --g_kept_count;
    }
  }
  const bool trusted = g_trusted.load();
  if (set.engine != nullptr) {
    if (trusted || (set.watched && set.checked_at == ChangesSoFar())) {
      set.engine->set_pool(pool);
      return set;
    }
    const std::vector<std::string> files = set.engine->template_files(folder, name, extension, extra_names);
    WatchAndCount(files, &set);
    const std::string now = FilesState(files);
    if (!now.empty() && now == set.files_state) {
      set.engine->set_pool(pool);
      return set;
    }
  }
  set.engine = std::make_unique<htm_bin_processor>(pool, conversion_mode);
  if (trusted) {
    if (!set.engine->open(folder, name, extension, extra_names, false)) set.engine.reset();
    set.files_state = kTrustedState;
    return set;
  }
  const std::vector<std::string> files = set.engine->template_files(folder, name, extension, extra_names);
  WatchAndCount(files, &set);
  // The state is taken before and after opening: a file changed meanwhile (the set compiled by this
  // open or by another process) leaves the set unkept, to be opened again by the next page.
  const std::string before = FilesState(files);
  if (!set.engine->open(folder, name, extension, extra_names, false)) {
    set.engine.reset();
    return set;
  }
  set.files_state = !before.empty() && FilesState(files) == before ? before : "";
  return set;
}

void keep_template_set(kept_template_set set) {
  if (set.engine == nullptr || !set.engine->is_open() || set.files_state.empty()) return;
  set.engine->set_pool(nullptr);
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<kept_template_set>& same = g_kept[set.key];
  if (same.size() >= kMaxKeptOfOneSet) return;
  if (g_kept_count >= kMaxKept) {
    const std::string key = set.key;
    g_kept.clear();
    g_kept_count = 0;
    g_kept[key].push_back(std::move(set));
  } else {
    same.push_back(std::move(set));
  }
  ++g_kept_count;
}

void TrustKeptTemplateSets(bool on) { g_trusted.store(on); }
