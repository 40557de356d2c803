// Whether two paths name the same file or folder on disc (the same device and inode, links
// followed), so that "copy onto itself" is found however the paths are written.
#ifndef BRZ_PLATFORM_SAME_FILE_H_
#define BRZ_PLATFORM_SAME_FILE_H_

namespace brz::fs {

// True when both paths exist and name the same file or folder.
bool SameFileOrFolder(const char* a, const char* b);

}  // namespace brz::fs

#endif  // BRZ_PLATFORM_SAME_FILE_H_
