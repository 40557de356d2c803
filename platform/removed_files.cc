// Removed files held until their space may be freed.
#include "platform/removed_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <deque>
#include <mutex>

#include "platform/file_system.h"

namespace brz::fs {
namespace {

std::mutex g_mutex;
std::deque<int>& Held() {
  static std::deque<int>* held = new std::deque<int>;
  return *held;
}

}  // namespace

bool RemoveEntryFreedLater(const char* path) {
  const std::string name = NormalizePath(path);
  // A handle on the entry itself, not on a file a link leads to, and nothing read or written.
  const int held = ::open(name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (Calls().unlink(name.c_str()) != 0) {
    if (held >= 0) ::close(held);
    return false;
  }
  if (held < 0) return true;
  int oldest = -1;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::deque<int>& all = Held();
    if (static_cast<int>(all.size()) >= kMostRemovedFilesHeld) {
      oldest = all.front();
      all.pop_front();
    }
    all.push_back(held);
  }
  if (oldest >= 0) ::close(oldest);
  return true;
}

void LetRemovedFilesGo() {
  std::deque<int> all;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    all.swap(Held());
  }
  for (const int fd : all) ::close(fd);
}

}  // namespace brz::fs
