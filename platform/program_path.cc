// The program path from the /proc/self/exe link, read once a process: the kernel builds the
// link's text afresh on every read, and the running program's file stays the one it started from.
#include "platform/program_path.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// The path as read at the first call; empty when it could not be read.
const std::string& ReadOnce() {
  static const std::string path = [] {
    char link[PATH_MAX + 1];
    const ssize_t length = readlink("/proc/self/exe", link, sizeof link);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof link) return std::string();
    return std::string(link, static_cast<size_t>(length));
  }();
  return path;
}

}  // namespace

size_t GetProgramPath(char* out, size_t size) {
  if (out == nullptr || size == 0) return 0;
  out[0] = '\0';
  const std::string& path = ReadOnce();
  if (path.empty() || path.size() >= size) return 0;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return path.size();
}
