// The mount points of removable media, read from /proc/self/mounts.
#include "platform/removable_media.h"

#include <fstream>
#include <sstream>

#include "platform/drive_kind.h"

namespace brz {
namespace {

// A mount point as /proc/self/mounts writes it: blanks, tabs, newlines and '\' in octal.
std::string UnescapeMountPoint(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size()) {
      const std::string digits = text.substr(i + 1, 3);
      if (digits.size() == 3 && digits.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::vector<std::string> RealRemovableMedia() {
  std::vector<std::string> out;
  std::ifstream mounts("/proc/self/mounts");
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string device, point;
    if (!(fields >> device >> point)) continue;
    // Only block devices can be removable media.
    if (device.rfind("/dev/", 0) != 0) continue;
    const std::string folder = UnescapeMountPoint(point);
    const DriveKind kind = ProbeDriveKind(folder.c_str());
    if (kind == DriveKind::kRemovable || kind == DriveKind::kCdRom) out.push_back(folder);
  }
  return out;
}

RemovableMediaLister g_lister = nullptr;

}  // namespace

std::vector<std::string> RemovableMediaFolders() {
  return g_lister != nullptr ? g_lister() : RealRemovableMedia();
}

RemovableMediaLister SetRemovableMediaLister(RemovableMediaLister lister) {
  RemovableMediaLister before = g_lister;
  g_lister = lister;
  return before;
}

}  // namespace brz
