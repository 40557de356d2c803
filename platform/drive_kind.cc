// The kind of drive of a folder from statfs, statvfs, access and the removable flag in /sys.
#include "platform/drive_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace brz {
namespace {

DriveKindProbe g_probe = nullptr;

// File system magic numbers of statfs.
constexpr unsigned long kIso9660 = 0x9660;
constexpr unsigned long kUdf = 0x15013346;
constexpr unsigned long kTmpfs = 0x01021994;
constexpr unsigned long kRamfs = 0x858458f6;
constexpr unsigned long kNfs = 0x6969;
constexpr unsigned long kSmb = 0x517B;
constexpr unsigned long kCifs = 0xFF534D42;
constexpr unsigned long kSmb2 = 0xFE534D42;
constexpr unsigned long kFuse = 0x65735546;

// True when the file holds a text starting with '1'.
bool FlagFileSet(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  int c = std::fgetc(f);
  std::fclose(f);
  return c == '1';
}

// True when the block device of the folder (or the disk it is a partition of) is removable.
bool DeviceRemovable(const char* folder) {
  struct stat st;
  if (::stat(folder, &st) != 0) return false;
  char dev[64];
  std::snprintf(dev, sizeof(dev), "/sys/dev/block/%u:%u", major(st.st_dev), minor(st.st_dev));
  char* real = ::realpath(dev, nullptr);
  if (real == nullptr) return false;
  std::string device(real);
  std::free(real);
  if (FlagFileSet(device + "/removable")) return true;
  size_t slash = device.rfind('/');
  return slash != std::string::npos && slash > 0 && FlagFileSet(device.substr(0, slash) + "/removable");
}

}  // namespace

DriveKind ProbeDriveKind(const char* folder) {
  if (folder == nullptr || folder[0] == '\0') return DriveKind::kNoRoot;
  struct statfs fs;
  if (::statfs(folder, &fs) != 0) return errno == ENOENT ? DriveKind::kNoRoot : DriveKind::kUnknown;
  const unsigned long type = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFul;
  if (type == kIso9660 || type == kUdf) return DriveKind::kCdRom;
  if (type == kTmpfs || type == kRamfs) return DriveKind::kRamDisk;
  struct statvfs vfs;
  if (::statvfs(folder, &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0) return DriveKind::kRemovable;
  if (::faccessat(AT_FDCWD, folder, W_OK, AT_EACCESS) != 0) return DriveKind::kRemovable;
  if (type == kNfs || type == kSmb || type == kCifs || type == kSmb2 || type == kFuse) {
    return DriveKind::kRemote;
  }
  return DeviceRemovable(folder) ? DriveKind::kRemovable : DriveKind::kFixed;
}

DriveKind GetDriveKind(const char* folder) {
  return g_probe != nullptr ? g_probe(folder) : ProbeDriveKind(folder);
}

DriveKindProbe SetDriveKindProbe(DriveKindProbe probe) {
  DriveKindProbe previous = g_probe;
  g_probe = probe;
  return previous;
}

}  // namespace brz
