// Same file or folder, by device and inode.
#include "platform/same_file.h"

#include <sys/stat.h>

#include "platform/file_system.h"

namespace brz::fs {

bool SameFileOrFolder(const char* a, const char* b) {
  struct stat sa, sb;
  if (a == nullptr || b == nullptr) return false;
  if (::stat(NormalizePath(a).c_str(), &sa) != 0 || ::stat(NormalizePath(b).c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace brz::fs
