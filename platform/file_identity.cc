// A path's file identity from statx, with no times asked.
#include "platform/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace brz::fs {

namespace {

// Both look-ups end here; `out` is written only once statx succeeds, so a failure leaves it
// untouched.
bool IdentityAt(int dir, const char* path, int flags, FileIdentity* out) {
  struct statx sx;
  if (::statx(dir, path, flags, STATX_TYPE | STATX_INO | STATX_SIZE, &sx) != 0) return false;
  // Packed as st_dev is, so it compares with FileStat's device.
  out->device = static_cast<uint64_t>(makedev(sx.stx_dev_major, sx.stx_dev_minor));
  out->inode = sx.stx_ino;
  out->is_folder = S_ISDIR(sx.stx_mode);
  out->size = static_cast<int64_t>(sx.stx_size);
  return true;
}

}  // namespace

bool Identity(const char* path, FileIdentity* out) { return IdentityAt(AT_FDCWD, path, 0, out); }

// The sign check matters: AT_FDCWD is negative, and with an empty path it would give the current
// folder.
bool IdentityOfOpen(int fd, FileIdentity* out) { return fd >= 0 && IdentityAt(fd, "", AT_EMPTY_PATH, out); }

}  // namespace brz::fs
