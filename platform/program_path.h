// The path of the running program's file, as the operating system reports it.
#ifndef BRZ_PLATFORM_PROGRAM_PATH_H_
#define BRZ_PLATFORM_PROGRAM_PATH_H_

#include <cstddef>

// Copies the absolute path of the running program into out (NUL-terminated) and gives its length;
// the path is asked of the system once a process.
// Gives 0 (and an empty out when size > 0) when it cannot be read or needs more than size bytes.
size_t GetProgramPath(char* out, size_t size);

#endif  // BRZ_PLATFORM_PROGRAM_PATH_H_
