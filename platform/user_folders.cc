// The XDG folders and the per-user temporary working folder.
#include "platform/user_folders.h"

#include <cstdlib>

#include "platform/file_system.h"

namespace brz {
namespace {

// The environment variable when it holds an absolute path, else "$HOME/<fallback>", else "".
std::string BaseFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  // The first character decides: an unset, empty or relative value falls through to HOME, which
  // must pass the same test. With HOME unset or relative too, the result is "".
  if (value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return "";
  return fs::JoinPath(home, fallback);
}

std::string ProgramFolderIn(const std::string& base) {
  // An empty base stays empty, so callers can tell that there is no folder by testing for "".
  return base.empty() ? std::string() : fs::JoinPath(base, kXdgProgramFolder);
}

}  // namespace

std::string XdgDataHome() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }
std::string XdgCacheHome() { return BaseFolder("XDG_CACHE_HOME", ".cache"); }
std::string XdgConfigHome() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }

std::string ProgramDataFolder() { return ProgramFolderIn(XdgDataHome()); }
std::string ProgramCacheFolder() { return ProgramFolderIn(XdgCacheHome()); }
std::string ProgramConfigFolder() { return ProgramFolderIn(XdgConfigHome()); }

std::string UserTempFolderPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return fs::JoinPath(runtime, "brz-temp");
  return "/tmp/brz-temp-" + std::to_string(fs::CurrentUserId());
}

bool IsPrivateFolder(const char* path) {
  fs::FileStat st;
  if (path == nullptr || !fs::LinkStat(path, &st)) return false;
  // The mask 077 covers the group's and others' bits. Mode 0700 leaves 0 and passes; 0744 leaves
  // 044 and is refused.
  return st.is_folder && !st.is_link && st.owner == fs::CurrentUserId() && (st.mode & 077) == 0;
}

bool MakePrivateFolder(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  fs::FileStat st;
  // MakeFolder is tried only when nothing can be found at the path, so existing entries are never
  // altered. The check comes last for old and new folders alike, so it judges what is really at
  // the path after the creation.
  if (!fs::LinkStat(path, &st) && !fs::MakeFolder(path)) return false;
  return IsPrivateFolder(path);
}

}  // namespace brz
