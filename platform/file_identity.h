// What a path or a descriptor names, told by the file's device, number and size alone: cheap
// enough to ask before each write to a file that other processes may rename or delete.
#ifndef BRZ_PLATFORM_FILE_IDENTITY_H_
#define BRZ_PLATFORM_FILE_IDENTITY_H_

#include <cstdint>

namespace brz::fs {

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool is_folder = false;
  int64_t size = 0;
};

// What the exact path names (no case fallback; a link followed). False when it names nothing.
// The file's times are not asked: once they are, the kernel gives the file's next change a
// fine-grained time, and each write to a file looked at between writes costs about twice as much.
bool Identity(const char* path, FileIdentity* out);

// The same of an open descriptor; false when it is not open.
bool IdentityOfOpen(int fd, FileIdentity* out);

}  // namespace brz::fs

#endif  // BRZ_PLATFORM_FILE_IDENTITY_H_
