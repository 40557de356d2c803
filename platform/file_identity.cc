// A path's file identity from statx, with no times asked.
#include "platform/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace brz::fs {

bool Identity(const char* path, FileIdentity* out) {
  struct statx sx;
  if (::statx(AT_FDCWD, path, 0, STATX_TYPE | STATX_INO, &sx) != 0) return false;
  out->device = static_cast<uint64_t>(makedev(sx.stx_dev_major, sx.stx_dev_minor));
  out->inode = sx.stx_ino;
  out->is_folder = S_ISDIR(sx.stx_mode);
  return true;
}

}  // namespace brz::fs
