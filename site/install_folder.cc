// The installation folder that uninstalling may delete.
#include "site/install_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/localiser.h"
#include "platform/file_system.h"

namespace {

// The path without trailing slashes ("/" stays).
std::string Trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Whether the path is a mount point of the system.
bool IsMountPoint(const std::string& path) {
  // Reads the system's mount table line by line. The second field of a line is the mount point,
  // and it is compared with the path as whole text.
  std::ifstream mounts("/proc/self/mounts");
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string device;
    std::string point;
    fields >> device >> point;
    if (point == path) return true;
  }
  return false;
}

}  // namespace

bool is_deletable_install_folder(const char* folder) {
  if (folder == nullptr || folder[0] != '/') return false;
  const std::string path = Trimmed(folder);
  // The checks below compare the path as text, so a dot segment inside it is refused:
  // "/home/./ann" would not equal a HOME of "/home/ann" although both name one folder.
  if (path == "/" || path.find("/../") != std::string::npos || path.find("/./") != std::string::npos) return false;
  const char* home = std::getenv("HOME");
  if (home != nullptr && Trimmed(home) == path) return false;
  brz::fs::FileStat stat;
  // The trimmed path matters here: with a slash at the end the system would follow a link and
  // describe its target instead of the link.
  if (!brz::fs::LinkStat(path.c_str(), &stat) || stat.is_link || !stat.is_folder) return false;
  if (IsMountPoint(path)) return false;
  return brz::fs::ExistsExact(brz::fs::JoinPath(path, kBrzSetupFileName).c_str()) &&
         brz::fs::ExistsExact(brz::fs::JoinPath(path, "brz9").c_str());
}
