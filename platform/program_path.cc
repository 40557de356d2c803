// The program path from the /proc/self/exe link.
#include "platform/program_path.h"

#include <unistd.h>

size_t GetProgramPath(char* out, size_t size) {
  if (out == nullptr || size == 0) return 0;
  out[0] = '\0';
  ssize_t length = readlink("/proc/self/exe", out, size);
  if (length <= 0 || static_cast<size_t>(length) >= size) {
    out[0] = '\0';
    return 0;
  }
  out[length] = '\0';
  return static_cast<size_t>(length);
}
